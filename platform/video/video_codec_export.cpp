// The library's one export: its table of operations.
#include "utils/video_codec.h"
#include "video_operations.h"

// The table is constant and has static storage, so the caller must not free the pointer and may
// use it while the library stays loaded.
extern "C" Q_DECL_EXPORT const velmora_common::VideoCodec* tavrix_video_codec()
{
    static constexpr velmora_common::VideoCodec table{
        .probe = &velmora_common::video_codec::probe,
        .compress = &velmora_common::video_codec::compress,
        .thumbnail = &velmora_common::video_codec::thumbnail,
    };
    return &table;
}
