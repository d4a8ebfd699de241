// The native plug-in libraries, in the order they are registered after the window-frame kit. Each
// library <id>_plugin.dll is entered through its one function <id>_register(registrar).
// The build reads this list to make the libraries.
#pragma once

// Applies X, a macro with one parameter, to each id in turn. With the registering macro,
// X(file_drop) becomes file_drop_register(EngineGetPluginRegistrar(engine, "file_drop")); with the
// declaring one it becomes the matching prototype. The id is pasted into a function name and also
// turned into a string, so it must be a plain identifier that matches the library's exported
// function, and a repeated row would register its plug-in twice. No separator stands between the
// rows, so X has to bring its own semicolon. Each row but the last ends in a backslash with
// nothing after it; a new last row means adding one to the row above.
#define TAVRIX_NATIVE_PLUGINS(X)                                                                                       \
    X(network_status)                                                                                                  \
    X(file_drop)                                                                                                       \
    X(emoji_picker)                                                                                                    \
    X(file_dialogs)                                                                                                    \
    X(webrtc_media)                                                                                                    \
    X(close_request)                                                                                                   \
    X(livekit_room)                                                                                                    \
    X(local_authentication)                                                                                            \
    X(audio_playback)                                                                                                  \
    X(rich_clipboard)                                                                                                  \
    X(permissions)                                                                                                     \
    X(audio_recording)                                                                                                 \
    X(screen_capture)                                                                                                  \
    X(screen_list)                                                                                                     \
    X(sharing)                                                                                                         \
    X(url_launching)                                                                                                   \
    X(web_view)                                                                                                        \
    X(window_management)
