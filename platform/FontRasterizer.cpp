/*
 * Loads a font file through FreeType and sizes it to a Windows-style logical font request. Create
 * asks LocateFontFile for the file. Impl::Open then makes the face, and Impl::Scale derives the em
 * size and text metrics from the face's Windows vertical extent, sets the character size, decides
 * synthetic bold and italic, and builds the escapement rotation. Scale needs the face Open made,
 * so the two run in that order. Every glyph request goes through LoadOutline, which applies
 * emboldening, oblique shear and rotation to the outline. RenderGray17 turns FreeType's grey
 * bitmap into 17 levels in rows padded to 4 bytes. All faces share one FT_Library, created under a
 * mutex and released with the last Impl holding it.
 */
#include "platform/FontRasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>

#include "platform/FontLocator.h"

namespace vosk {
namespace {

// One FreeType library for every face alive; it goes when the last face goes.
struct Library {
    FT_Library handle = nullptr;
    ~Library() {
        if (handle) FT_Done_FreeType(handle);
    }
};

std::shared_ptr<Library> SharedLibrary() {
    static std::mutex mutex;
    // A weak_ptr lets the library go when the last face goes; the next call then finds lock()
    // empty and creates a new one.
    static std::weak_ptr<Library> shared;
    std::lock_guard<std::mutex> lock(mutex);
    std::shared_ptr<Library> library = shared.lock();
    if (library) return library;
    library = std::make_shared<Library>();
    // On failure the handle stays null, so the Library destructor skips FT_Done_FreeType, and
    // `shared` is left untouched.
    if (FT_Init_FreeType(&library->handle) != 0) return nullptr;
    shared = library;
    return library;
}

// Rounds half away from zero: RoundDiv(5, 2) is 3 and RoundDiv(-5, 2) is -3.
i32 RoundDiv(i64 numerator, i64 denominator) {
    if (denominator == 0) return 0;
    const i64 half = denominator / 2;
    return static_cast<i32>(numerator >= 0 ? (numerator + half) / denominator
                                           : (numerator - half) / denominator);
}

i32 Round26Dot6(FT_Pos value) {
    // Adds half a pixel (32 of 64) and shifts: 96 (1.5 px) gives 2, and -96 gives -1, so negative
    // halves round upward.
    return static_cast<i32>((value + 32) >> 6);
}

// The face's vertical extent in font units, as the Windows metrics measure it: the OS/2
// table's Windows ascent and descent, or the horizontal header's when those are missing.
struct VerticalExtent {
    i32 ascent = 0;
    i32 descent = 0;
};

VerticalExtent ReadVerticalExtent(FT_Face face) {
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // The code treats OS/2 version 0xFFFF, or a zero Windows extent, as no usable table.
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0)
        return {os2->usWinAscent, os2->usWinDescent};
    // FreeType's descender is negative, so it is negated into a positive descent; the face's
    // bounding box is the last resort.
    if (face->ascender - face->descender > 0) return {face->ascender, -face->descender};
    return {static_cast<i32>(face->bbox.yMax), static_cast<i32>(-face->bbox.yMin)};
}

i32 FaceWeight(FT_Face face) {
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && os2->version != 0xFFFF && os2->usWeightClass > 0) return os2->usWeightClass;
    // Without an OS/2 weight class, the bold style flag means 700 and anything else 400.
    return (face->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400;
}

// The Windows line gap: whatever the horizontal header's gap adds beyond the Windows extent.
i32 ExternalLeadingUnits(FT_Face face, const VerticalExtent& extent) {
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    if (!hhea) return 0;
    // Example: a Windows extent of 1100, a header span of 1000 and a line gap of 200 give 200 -
    // 100 = 100 units. An extent exceeding the span by more than the gap gives 0.
    const i32 gap =
        hhea->Line_Gap - ((extent.ascent + extent.descent) - (hhea->Ascender - hhea->Descender));
    return std::max(gap, 0);
}

i32 AverageWidthUnits(FT_Face face) {
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && os2->version != 0xFFFF && os2->xAvgCharWidth > 0) return os2->xAvgCharWidth;
    // Without an OS/2 average, half the widest advance stands in.
    return face->max_advance_width / 2;
}

// The slant GDI gives a face that has no italic of its own (about 12 degrees).
constexpr FT_Matrix kObliqueShear = {0x10000, 0x0366A, 0, 0x10000};

}  // namespace

struct FontRasterizer::Impl {
    std::shared_ptr<Library> library;
    FT_Face face = nullptr;
    FontTextMetrics metrics;
    std::string path;
    std::string family;
    i32 ppem = 0;
    bool fakeBold = false;
    bool fakeItalic = false;
    bool rotated = false;
    FT_Matrix rotation{0x10000, 0, 0, 0x10000};

    ~Impl() {
        if (face) FT_Done_Face(face);
    }

    bool Open(const FontFile& file);
    bool Scale(const FontRequest& request);
    void ChooseRotation(i32 escapement);
    // Loads the glyph outline of a code point with the synthesised styles applied; the
    // advance (26.6, unrotated) goes to `advance`.
    bool LoadOutline(char32_t codePoint, FT_Pos& advance);
};

bool FontRasterizer::Impl::Open(const FontFile& file) {
    library = SharedLibrary();
    if (!library) return false;
    // The face is reset to null on failure so that ~Impl does not free it.
    if (FT_New_Face(library->handle, file.path.c_str(), file.index, &face) != 0) {
        face = nullptr;
        return false;
    }
    // A rejected face stays in `face` and is freed by ~Impl when Create drops the Impl.
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) return false;
    path = file.path;
    // The locator's family wins; a file given by path has none, so the face's own family name is
    // used.
    family = !file.family.empty() ? file.family : (face->family_name ? face->family_name : "");
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    return true;
}

bool FontRasterizer::Impl::Scale(const FontRequest& request) {
    const VerticalExtent extent = ReadVerticalExtent(face);
    const i32 units = extent.ascent + extent.descent;
    const i32 upem = face->units_per_EM;
    if (units <= 0) return false;

    if (request.height > 0) {
        // The cell is the whole height: the em is what is left of it at the face's proportions.
        ppem = std::max(1, RoundDiv(static_cast<i64>(upem) * request.height, units));
        metrics.height = request.height;
        metrics.ascent = RoundDiv(static_cast<i64>(extent.ascent) * request.height, units);
        metrics.descent = metrics.height - metrics.ascent;
    } else {
        // Ascent and descent are rounded separately. For ppem 16 with the same face, ascent is 14
        // and descent 3, so the height is 17.
        ppem = request.height < 0 ? -request.height : 12;
        metrics.ascent = RoundDiv(static_cast<i64>(extent.ascent) * ppem, upem);
        metrics.descent = RoundDiv(static_cast<i64>(extent.descent) * ppem, upem);
        metrics.height = metrics.ascent + metrics.descent;
    }
    metrics.internalLeading = std::max(0, metrics.height - ppem);
    metrics.externalLeading =
        RoundDiv(static_cast<i64>(ExternalLeadingUnits(face, extent)) * ppem, upem);

    const i32 naturalAverage =
        std::max(1, RoundDiv(static_cast<i64>(AverageWidthUnits(face)) * ppem, upem));
    const i32 naturalMax = RoundDiv(static_cast<i64>(face->max_advance_width) * ppem, upem);
    FT_F26Dot6 xSize = static_cast<FT_F26Dot6>(ppem) * 64;
    // Stretches the horizontal size by request.width / naturalAverage: a natural average of 10 and
    // a requested width of 12 make xSize ppem*64*12/10.
    if (request.width > 0)
        xSize = static_cast<FT_F26Dot6>(ppem) * 64 * request.width / naturalAverage;
    // At 72 dpi one point is one pixel, so the 26.6 sizes are pixel sizes.
    if (FT_Set_Char_Size(face, xSize, static_cast<FT_F26Dot6>(ppem) * 64, 72, 72) != 0)
        return false;
    metrics.aveCharWidth = request.width > 0 ? request.width : naturalAverage;
    metrics.maxCharWidth =
        request.width > 0 ? RoundDiv(static_cast<i64>(naturalMax) * request.width, naturalAverage)
                          : naturalMax;

    const i32 weight = request.weight > 0 ? request.weight : 400;
    const i32 faceWeight = FaceWeight(face);
    // Example: weight 700 on a 400 face is synthesised, while 700 on a 700 face is not; the
    // synthesised case reports the requested weight.
    fakeBold = weight > 550 && faceWeight < 600;
    fakeItalic = request.italic && !(face->style_flags & FT_STYLE_FLAG_ITALIC);
    metrics.weight = fakeBold ? weight : faceWeight;
    metrics.italic = request.italic;
    if (fakeBold) {
        // LoadOutline widens each advance by one pixel when emboldening, so both widths grow by
        // one.
        ++metrics.aveCharWidth;
        ++metrics.maxCharWidth;
    }
    ChooseRotation(request.escapement);
    return true;
}

void FontRasterizer::Impl::ChooseRotation(i32 escapement) {
    // The remainder keeps its sign: -900 stays a 90-degree clockwise turn, and 3600 becomes 0,
    // which means no rotation.
    const i32 tenths = escapement % 3600;
    rotated = tenths != 0;
    if (!rotated) return;
    // Tenths of a degree to radians: 900 gives pi/2.
    const double angle = tenths * std::numbers::pi / 1800.0;
    const auto fixed = [](double v) { return static_cast<FT_Fixed>(std::lround(v * 65536.0)); };
    rotation.xx = fixed(std::cos(angle));
    rotation.xy = fixed(-std::sin(angle));
    rotation.yx = fixed(std::sin(angle));
    rotation.yy = fixed(std::cos(angle));
}

bool FontRasterizer::Impl::LoadOutline(char32_t codePoint, FT_Pos& advance) {
    const FT_UInt index = FT_Get_Char_Index(face, codePoint);
    // A missing code point gives index 0, the missing-character glyph; FT_LOAD_NO_BITMAP ignores
    // embedded bitmaps so that an outline is loaded.
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP) != 0) return false;
    FT_GlyphSlot slot = face->glyph;
    // The advance is taken before any transform and is set even when the glyph is not an outline,
    // so callers still get a width.
    advance = slot->metrics.horiAdvance;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return false;
    if (fakeBold) {
        // A strength of 64 thickens strokes by one pixel horizontally and not at all vertically.
        FT_Outline_EmboldenXY(&slot->outline, 64, 0);
        advance += 64;
    }
    // The shear comes before the rotation, so the slant follows the rotated baseline.
    if (fakeItalic) FT_Outline_Transform(&slot->outline, &kObliqueShear);
    if (rotated) FT_Outline_Transform(&slot->outline, &rotation);
    return true;
}

FontRasterizer::FontRasterizer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
FontRasterizer::~FontRasterizer() = default;

std::unique_ptr<FontRasterizer> FontRasterizer::Create(const FontRequest& request) {
    FontQuery query;
    query.family = request.face;
    query.weight = request.weight > 0 ? request.weight : 400;
    query.italic = request.italic;
    query.fallbackFamily = request.fallbackFamily;
    query.proportional = request.proportional;
    query.language = request.language;
    const std::optional<FontFile> file = LocateFontFile(query);
    if (!file) return nullptr;
    auto impl = std::make_unique<Impl>();
    if (!impl->Open(*file) || !impl->Scale(request)) return nullptr;
    return std::unique_ptr<FontRasterizer>(new FontRasterizer(std::move(impl)));
}

const FontTextMetrics& FontRasterizer::Metrics() const {
    return impl_->metrics;
}
const std::string& FontRasterizer::FilePath() const {
    return impl_->path;
}
const std::string& FontRasterizer::FamilyName() const {
    return impl_->family;
}
i32 FontRasterizer::PixelsPerEm() const {
    return impl_->ppem;
}

bool FontRasterizer::RenderGray17(char32_t codePoint, GlyphMetrics& metrics,
                                  std::vector<u8>& levels) {
    // The outputs are reset so that every false return leaves `levels` empty and only the cell
    // increment possibly set.
    metrics = GlyphMetrics{};
    levels.clear();
    FT_Pos advance = 0;
    if (!impl_->LoadOutline(codePoint, advance)) {
        metrics.cellIncX = static_cast<i16>(Round26Dot6(advance));
        return false;
    }
    FT_Vector pen{advance, 0};
    // The advance turns with the baseline: at escapement 900, a 10-pixel advance becomes cellIncX
    // 0 and cellIncY 10.
    if (impl_->rotated) FT_Vector_Transform(&pen, &impl_->rotation);
    metrics.cellIncX = static_cast<i16>(Round26Dot6(pen.x));
    metrics.cellIncY = static_cast<i16>(Round26Dot6(pen.y));

    FT_GlyphSlot slot = impl_->face->glyph;
    // An empty outline, such as a space, returns false after the increments are set.
    if (slot->outline.n_points == 0) return false;
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.width == 0 || bitmap.rows == 0 || bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
        return false;

    metrics.blackBoxX = bitmap.width;
    metrics.blackBoxY = bitmap.rows;
    // bitmap_top is the height of the top row above the baseline, which matches the y-up glyph
    // origin.
    metrics.originX = slot->bitmap_left;
    metrics.originY = slot->bitmap_top;
    // Rounds the width up to a multiple of 4: 13 gives 16.
    const u32 stride = (bitmap.width + 3) & ~3u;
    levels.assign(static_cast<size_t>(stride) * bitmap.rows, 0);
    const i32 maxGrey = std::max(1, bitmap.num_grays - 1);
    for (u32 y = 0; y < bitmap.rows; ++y) {
        // The pitch may be negative for bitmaps stored bottom-up, hence the signed offset.
        const u8* src = bitmap.buffer + static_cast<i64>(y) * bitmap.pitch;
        u8* dst = levels.data() + static_cast<size_t>(y) * stride;
        // Sixteen steps of coverage, rounded, as a 4-bit grey outline counts them.
        for (u32 x = 0; x < bitmap.width; ++x)
            dst[x] = static_cast<u8>((src[x] * 16 + maxGrey / 2) / maxGrey);
    }
    return true;
}

i32 FontRasterizer::CharWidth(char32_t codePoint) {
    FT_Pos advance = 0;
    // A failed load is ignored here; the advance is then whatever LoadOutline left, possibly 0.
    impl_->LoadOutline(codePoint, advance);
    return Round26Dot6(advance);
}

}  // namespace vosk
