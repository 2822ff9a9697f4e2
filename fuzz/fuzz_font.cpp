// Bitmap fonts: the reader, then a label laid out in the font (lines, kerning, missing glyphs).

#include <cstddef>
#include <cstdint>

#include "engine/assets/bitmap_font.h"
#include "engine/assets/file_utils.h"
#include "engine/base/ref.h"
#include "engine/scene/label.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    eng::FileUtils::getInstance()->setAssetRoot(fuzz::scratch());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::writeInput("font.fnt", fuzz::text(data, size));
    if (eng::Label* label =
            eng::Label::createWithBMFont("font.fnt", "LEVEL 12\nScore: 3,260 \xe2\x98\x85 AVA")) {
        // Holds the label through the second layout, whatever the autorelease pool does; the
        // release below balances it.
        label->retain();
        label->setString("0123456789");
        (void)label->getContentSize();
        label->release();
    }
    // Each input is written under the same name, font.fnt, so a font left in the cache would stand
    // in for the next input's file.
    eng::BitmapFont::purgeCache();
    eng::AutoreleasePool::getInstance().clear();
    return 0;
}
