// The options a call joins its room with, as a value: capture, publishing and room behaviour.
#pragma once

// Also the per-call argument of setCameraEnabled. With these defaults the loopback room records
// "camera on 1280x720@30 1700000 front".
struct CameraCaptureOptions {
    int width = 1280;
    int height = 720;
    int maxFrameRate = 30;
    int maxBitrate = 1'700'000;
    bool frontCamera = true;
};

struct ScreenShareCaptureOptions {
    int width = 1920;
    int height = 1080;
    int maxFrameRate = 15;
    int maxBitrate = 2'500'000;
    bool captureScreenAudio = false;
    bool useIOSBroadcastExtension = false;
};

struct AudioCaptureOptions {
    bool noiseSuppression = true;
    bool echoCancellation = true;
    bool autoGainControl = true;
    bool highPassFilter = false;
    bool typingNoiseDetection = true;
};

// These limits stand apart from the capture ones: the camera defaults to 30 frames a second,
// publishing to 15. videoCodec is a bare pointer, so it must point to text that outlives every
// copy, as a literal does.
struct VideoPublishOptions {
    const char* videoCodec = "VP9";
    int maxFrameRate = 15;
    int maxBitrate = 5'000'000;
    bool simulcast = true;
};

struct AudioPublishOptions {
    bool dtx = true;
    int audioBitrate = 32'000;
    bool red = true;
};

// Nested by value, so changing a copy leaves the original's settings alone.
struct RoomOptions {
    CameraCaptureOptions defaultCameraCaptureOptions;
    ScreenShareCaptureOptions defaultScreenShareCaptureOptions;
    AudioCaptureOptions defaultAudioCaptureOptions;
    VideoPublishOptions defaultVideoPublishOptions;
    AudioPublishOptions defaultAudioPublishOptions;
    bool adaptiveStream = true;
    bool dynacast = true;
};
