/* Test control of the stand-in IM core, for tests and the demo: one JSON command in, one JSON
 * answer out ({"ok":true,"result":...} or {"ok":false,"error":"..."}); the answer text stays
 * valid until the next command on the same thread.
 *
 * Commands ("command" key):
 *   "state"          -> {"initCalls": n, "config": the last InitSDK configuration text,
 *                       "heldAnswers": n}
 *   "holdAnswers"    {"hold": bool}: answers wait until released; events still go out
 *   "releaseAnswers" {"reversed": bool}: sends the held answers, optionally last first
 *   "addUser"        {"userID", "nickname", "faceURL"}
 *   "recvMessage"    {"sendID", "text"}: a text message from another user to the signed-in one
 *   "kickedOffline"  signs the user out and sends "OnKickedOffline"
 *   "emit"           {"method", "data"}: sends any event as it stands */
#ifndef VELMORA_CORE_TEST_H
#define VELMORA_CORE_TEST_H

#ifdef __cplusplus
extern "C" {
#endif

const char* VelmoraCoreTest_Control(const char* command);

#ifdef __cplusplus
}
#endif

#endif
