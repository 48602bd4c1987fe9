#include "stage/CharDefinition.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "core/DebugLog.h"
#include "graphics/pictures/ImageAdjust.h"
#include "graphics/pictures/ImageFXParam.h"
#include "graphics/pictures/ImageSurface.h"
#include "graphics/pictures/PictureArchives.h"
#include "stage/AnimaterNames.h"
#include "stage/StageRecord.h"

namespace vosk {
namespace {

constexpr u16 kDefinitionVersion = 0x0100;
constexpr u32 kHeaderBytes = 8;
constexpr u32 kImageHeaderBytes = 10;
// The least an entry takes: a one-byte name with its NUL and the image header.
constexpr u32 kSmallestEntry = 2 + kImageHeaderBytes;
// Part names are short words; anything longer is not a definition file.
constexpr size_t kLongestName = 1024;

i32 ReadNumber(const std::string& text) {
    if (text.empty() || text[0] == '@') return 0;
    int value = 0;
    return std::sscanf(text.c_str(), "%d", &value) == 1 ? value : 0;
}

u16 U16At(const u8* bytes) {
    return static_cast<u16>(bytes[0] | bytes[1] << 8);
}

UniFrameItem ParseFrameItem(const std::string& item) {
    UniFrameItem result;
    if (!item.empty() && item[0] == '@') {
        result.kind = UniFrameItem::kLabel;
        result.text = item;
        return result;
    }
    if (!item.empty() && item[0] == '~') {
        result.kind = UniFrameItem::kLoop;
        result.text = "@";
        return result;
    }
    const size_t colon = item.find(':');
    if (colon == std::string::npos) return result;
    const std::string head = item.substr(0, colon);
    result.ticks = ReadNumber(item.substr(colon + 1));
    const size_t open = head.find('('), comma = head.find(','), close = head.find(')');
    if (head == "*") {
        result.kind = UniFrameItem::kBlank;
    } else if (open != std::string::npos && comma != std::string::npos &&
               close != std::string::npos && open < comma && comma < close) {
        result.kind = UniFrameItem::kPlaced;
        result.text = head.substr(0, open);
        result.a = ReadNumber(head.substr(open + 1, comma - open - 1));
        result.b = ReadNumber(head.substr(comma + 1, close - comma - 1));
    } else {
        result.kind = UniFrameItem::kFrame;
        result.text = head;
    }
    return result;
}

// Reads one entry of a definition file; Fail() reports why the file stops.
class DefinitionReader {
  public:
    DefinitionReader(StageRecord& stage, FileReader& reader, const std::string& fileName,
                     const std::string& prefix, const CharDefinitionRequest& request)
        : stage_(stage),
          reader_(reader),
          fileName_(fileName),
          prefix_(prefix),
          request_(request),
          left_(reader.GetSize()) {}

    bool ReadAll();

  private:
    struct Entry {
        std::string part;
        std::string text;
        u16 width, height, bits;
        Point placement;
        std::unique_ptr<ImageSurface> image;
    };

    bool Fail(const char* why) {
        WriteDebugLog("character definition %s: %s\n", fileName_.c_str(), why);
        return false;
    }
    bool ReadExactly(void* buffer, u32 count);
    bool ReadName(std::string* name);
    bool ReadEntry(Entry* entry);
    bool ReadImage(Entry* entry);
    void PrepareImage(Entry* entry) const;
    void Store(Entry& entry);
    template <class T>
    T* FindOrCreate(StageRecord::AnimaterMap<T>& map, const std::string& name);

    StageRecord& stage_;
    FileReader& reader_;
    const std::string& fileName_;
    const std::string& prefix_;
    const CharDefinitionRequest& request_;
    u32 left_;
};

bool DefinitionReader::ReadExactly(void* buffer, u32 count) {
    if (count > left_) return false;
    if (reader_.Read(buffer, count) != static_cast<i32>(count)) return false;
    left_ -= count;
    return true;
}

bool DefinitionReader::ReadName(std::string* name) {
    char c = 0;
    while (ReadExactly(&c, 1)) {
        if (c == '\0') return true;
        if (name->size() >= kLongestName) return false;
        name->push_back(c);
    }
    return false;
}

bool DefinitionReader::ReadAll() {
    u8 header[kHeaderBytes];
    if (!ReadExactly(header, sizeof header)) return Fail("shorter than its header");
    if (U16At(header) != kDefinitionVersion) return Fail("not version 0x0100");
    const u32 count = U16At(header + 2);
    if (static_cast<u64>(count) * kSmallestEntry > left_)
        return Fail("more entries than the file can hold");
    for (u32 i = 0; i < count; ++i) {
        Entry entry;
        if (!ReadEntry(&entry)) return false;
        Store(entry);
    }
    stage_.ApplyEyeSequences();
    stage_.ApplyLipSequences();
    stage_.ApplyUniSequences();
    return true;
}

bool DefinitionReader::ReadEntry(Entry* entry) {
    std::string name;
    if (!ReadName(&name)) return Fail("entry name cut short");
    const size_t blank = name.find(' ');
    if (blank == std::string::npos) return Fail("entry name without a blank");
    entry->part = name.substr(0, blank);
    entry->text = name.substr(blank + 1);
    u8 header[kImageHeaderBytes];
    if (!ReadExactly(header, sizeof header)) return Fail("image header cut short");
    entry->width = U16At(header);
    entry->height = U16At(header + 2);
    entry->bits = U16At(header + 4);
    entry->placement = {U16At(header + 6), U16At(header + 8)};
    return ReadImage(entry);
}

bool DefinitionReader::ReadImage(Entry* entry) {
    const u64 bytesPerPixel = entry->bits / 8;
    const u64 size = static_cast<u64>(entry->width) * entry->height * bytesPerPixel;
    if (size == 0) return true;
    if (entry->bits != 8 && entry->bits != 16 && entry->bits != 24 && entry->bits != 32)
        return Fail("image of an unknown bit depth");
    if (size > left_) return Fail("image runs past the end of the file");
    auto image = std::make_unique<ImageSurface>();
    if (!image->Create(entry->width, entry->height, entry->bits))
        return Fail("image cannot be made");
    const u32 row = static_cast<u32>(entry->width * bytesPerPixel);
    for (i32 y = 0; y < entry->height; ++y) {
        if (!ReadExactly(image->PixelAddress(0, y), row)) return Fail("image rows cut short");
    }
    entry->image = std::move(image);
    PrepareImage(entry);
    return true;
}

void DefinitionReader::PrepareImage(Entry* entry) const {
    ImageSurface& image = *entry->image;
    image.SetName(prefix_);
    const ImageSurface* target = request_.target;
    if (target) {
        // Positions are 16-bit in the file and stay so when mirrored.
        if (image.Filters().HasHFlip())
            entry->placement.x =
                static_cast<i16>(target->GetWidth() - entry->placement.x - image.GetWidth());
        if (image.Filters().HasVFlip())
            entry->placement.y =
                static_cast<i16>(target->GetHeight() - entry->placement.y - image.GetHeight());
    }
    image.SetName(fileName_);
    if (request_.hue || request_.saturation || request_.brightness)
        AdjustSaturation(&image, request_.saturation, request_.brightness);
    const i32 top = entry->placement.y + request_.position.y;
    if (request_.invertedTone) OverlayTintRows(&image, request_.invertedTone, top);
    if (request_.tone) ScreenTintRows(&image, request_.tone, top);
}

template <class T>
T* DefinitionReader::FindOrCreate(StageRecord::AnimaterMap<T>& map, const std::string& name) {
    std::unique_ptr<T>& slot = map[name];
    if (!slot) {
        slot = std::make_unique<T>(name, stage_.Services(), request_.partPriority, request_.visible,
                                   request_.composited);
        slot->SetTargetSerial(request_.serial);
        slot->SetSecondName(request_.pictureName);
    }
    return slot.get();
}

void DefinitionReader::Store(Entry& entry) {
    const std::string name =
        AnimaterName(entry.part, request_.dollar, request_.composited, request_.serial);
    stage_.PartNames().insert(name);
    if (request_.output) *request_.output = name;
    Animater* animator = nullptr;
    if (IsEyePartName(entry.text)) {
        animator = FindOrCreate(stage_.EyeAnimaters(), name);
    } else if (IsMouthPartName(entry.text)) {
        animator = FindOrCreate(stage_.LipAnimaters(), name);
    } else {
        UniAnimater* uni = FindOrCreate(stage_.OtherAnimaters(), name);
        if (!entry.image) {
            for (const UniFrameItem& item : ParseFrameList(entry.text)) uni->AddFrameItem(item);
        }
        animator = uni;
    }
    if (entry.image || IsEyePartName(entry.text) || IsMouthPartName(entry.text))
        animator->AddSequence(entry.text, std::move(entry.image), entry.placement);
    animator->SetTargetPosition(request_.position.x, request_.position.y);
    stage_.MarkChanged();
}

template <class T>
void LinkChildren(StageRecord::AnimaterMap<T>& map) {
    for (auto& [name, animator] : map) {
        if (!animator || !IsChildAnimaterName(name)) continue;
        const auto parent = map.find(name.substr(1));
        if (parent != map.end() && parent->second) parent->second->AddChild(animator.get());
    }
}

}  // namespace

std::string DefinitionFileName(const std::string& pictureName, std::string* prefix) {
    std::string filters, bare;
    SplitFilterPrefix(pictureName, &filters, &bare);
    if (prefix) *prefix = filters;
    const size_t dot = bare.find('.');
    if (dot == std::string::npos) return {};
    return bare.substr(0, dot + 1) + "ani";
}

std::string AnimaterName(const std::string& part, bool dollar, bool composited, u32 serial) {
    std::string name = dollar ? "$" + part : part;
    if (serial == 0) return name;
    if (!composited) name.insert(0, "~");
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "<%08X>", serial);
    return name + suffix;
}

std::vector<UniFrameItem> ParseFrameList(const std::string& text) {
    std::vector<UniFrameItem> items;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(';', start);
        items.push_back(ParseFrameItem(text.substr(start, end - start)));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return items;
}

bool ReadCharDefinition(StageRecord& stage, FileReader& reader, const std::string& fileName,
                        const std::string& prefix, const CharDefinitionRequest& request) {
    DefinitionReader definition(stage, reader, fileName, prefix, request);
    const bool read = definition.ReadAll();
    LinkChildren(stage.EyeAnimaters());
    LinkChildren(stage.LipAnimaters());
    return read;
}

bool LoadCharDefinition(StageRecord& stage, const CharDefinitionRequest& request) {
    if (request.output) request.output->clear();
    std::string prefix;
    const std::string fileName = DefinitionFileName(request.pictureName, &prefix);
    if (fileName.empty() || request.slot < 0 || request.slot > 9) return false;
    FileReader* reader = GetPictureArchiveReader(request.slot);
    if (!reader || !reader->OpenEntry(fileName)) return true;
    const bool read = ReadCharDefinition(stage, *reader, fileName, prefix, request);
    (void)reader->CloseEntry();
    return read;
}

}  // namespace vosk
