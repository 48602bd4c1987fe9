/*
 * Checks SplitSoundSpec, which takes a request such as "se01[70,-30]" apart into a name, a volume
 * scaled from the given base volume and a pan, against a table of requests and the parts each
 * should give.
 */
#include "script/engine/SoundSpec.h"

#include <gtest/gtest.h>

namespace vosk {
namespace {

TEST(SoundSpecTest, SplitsNameVolumeAndPan) {
    const struct {
        const char* request;
        i32 base;
        const char* name;
        i32 volume;
        i32 pan;
    } cases[] = {
        {"bgm01", 80, "bgm01", 80, 0},
        {"bgm01[50]", 80, "bgm01", 40, 0},
        {"se01[130,-150]", 100, "se01", 100, -100},
        {"se01[-5,150]", 100, "se01", 0, 100},
        {"se01[x,y]", 100, "se01", 100, 0},
        {"se01[70", 60, "se01", 60, 0},
        {"se01[70,-30]", 50, "se01", 35, -30},
        {"a[b]c[20]", 100, "a[b]c", 20, 0},
        {"odd]name[", 100, "odd]name", 100, 0},
        {"", 100, "", 100, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        const SoundSpec request = SplitSoundSpec(c.request, c.base);
        EXPECT_EQ(request.name, c.name);
        EXPECT_EQ(request.volume, c.volume);
        EXPECT_EQ(request.pan, c.pan);
    }
}

}  // namespace
}  // namespace vosk
