/*
 * Reads a definition file entry by entry. Each entry's image is mirrored, adjusted and tinted, and
 * the entry is filed into the stage record's eye, lip or general animator map according to its
 * text. After a full read, the stage applies its eye, lip and general sequences. Child animators
 * (names starting with "%") are then linked to their parents in the eye and lip maps.
 * LoadCharDefinition derives the file name, opens it in the archive slot, reads it and closes it.
 */
#include "stage/CharDefinition.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "core/Saturate.h"
#include "core/TextToolkit.h"
#include "graphics/pictures/ImageAdjust.h"
#include "graphics/pictures/ImageFXParam.h"
#include "graphics/pictures/ImageSurface.h"
#include "graphics/pictures/PictureArchives.h"
#include "stage/AnimaterNames.h"
#include "stage/DefinitionEntries.h"
#include "stage/StageRecord.h"

namespace vosk {
namespace {

// An item is parsed as follows: "@..." is a label that keeps its whole text, and "~..." is a loop
// whose text is "@". Anything else is "head:ticks", where ticks fall back to 0. For example,
// "b(1,2):5" gives a placed frame "b" at 1, 2 for 5 ticks.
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
    // An item without ":" comes back default-constructed and is still listed.
    if (colon == std::string::npos) return result;
    const std::string head = item.substr(0, colon);
    result.ticks = ScanDecimalOr(item.substr(colon + 1), 0);
    const size_t open = head.find('('), comma = head.find(','), close = head.find(')');
    if (head == "*") {
        result.kind = UniFrameItem::kBlank;
    } else if (open != std::string::npos && comma != std::string::npos &&
               close != std::string::npos && open < comma && comma < close) {
        result.kind = UniFrameItem::kPlaced;
        result.text = head.substr(0, open);
        result.a = ScanDecimalOr(head.substr(open + 1, comma - open - 1), 0);
        result.b = ScanDecimalOr(head.substr(comma + 1, close - comma - 1), 0);
    } else {
        result.kind = UniFrameItem::kFrame;
        result.text = head;
    }
    return result;
}

// Makes the stage record's animators of a definition file's entries.
class DefinitionReader {
  public:
    DefinitionReader(StageRecord& stage, FileReader& reader, const std::string& fileName,
                     const std::string& prefix, const CharDefinitionRequest& request)
        : stage_(stage), reader_(reader), fileName_(fileName), prefix_(prefix), request_(request) {}

    bool ReadAll();

  private:
    void PrepareImage(DefinitionFileEntry* entry) const;
    void Store(DefinitionFileEntry& entry);
    template <class T>
    T* FindOrCreate(StageRecord::AnimaterMap<T>& map, const std::string& name);

    StageRecord& stage_;
    FileReader& reader_;
    const std::string& fileName_;
    const std::string& prefix_;
    const CharDefinitionRequest& request_;
};

bool DefinitionReader::ReadAll() {
    // Entries are stored as they are read. If a later entry fails, the earlier ones stay, but no
    // sequences are applied.
    const bool read = ReadDefinitionEntries(reader_, fileName_, [this](DefinitionFileEntry& entry) {
        if (entry.image) PrepareImage(&entry);
        Store(entry);
    });
    if (!read) return false;
    stage_.ApplyEyeSequences();
    stage_.ApplyLipSequences();
    stage_.ApplyUniSequences();
    return true;
}

void DefinitionReader::PrepareImage(DefinitionFileEntry* entry) const {
    ImageSurface& image = *entry->image;
    // The flips are asked while the image carries the filter prefix as its name; afterwards it
    // takes the file name.
    image.SetName(prefix_);
    const ImageSurface* target = request_.target;
    // Mirroring needs the target's size; without a target, the placement stays as read. For
    // example, width 640, x 100 and part width 50 give x 490.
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
    // Tint rows count from the part's top on screen: placement y 20 plus target y 100 gives 120,
    // saturating instead of overflowing.
    const i32 top = SaturatingAdd(entry->placement.y, request_.position.y);
    // The inverted tone is laid on before the plain tone.
    if (request_.invertedTone) OverlayTintRows(&image, request_.invertedTone, top);
    if (request_.tone) ScreenTintRows(&image, request_.tone, top);
}

template <class T>
T* DefinitionReader::FindOrCreate(StageRecord::AnimaterMap<T>& map, const std::string& name) {
    // Indexing creates an empty slot, and an animator is made only once per name. Later entries
    // for the same part extend it, keeping the first request's serial and second name.
    std::unique_ptr<T>& slot = map[name];
    if (!slot) {
        slot = std::make_unique<T>(name, stage_.Services(), request_.partPriority, request_.visible,
                                   request_.composited);
        slot->SetTargetSerial(request_.serial);
        slot->SetSecondName(request_.pictureName);
    }
    return slot.get();
}

void DefinitionReader::Store(DefinitionFileEntry& entry) {
    // For example, part "eye" with the dollar flag, not composited, and serial 0x1A gives
    // "~$eye<0000001A>".
    const std::string name =
        AnimaterName(entry.part, request_.dollar, request_.composited, request_.serial);
    stage_.PartNames().insert(name);
    // The output ends up holding the name of the last entry stored.
    if (request_.output) *request_.output = name;
    Animater* animator = nullptr;
    // The entry's text chooses the map: exact eye names go to eye animators, exact mouth names to
    // lip animators, and anything else to general ones.
    if (IsEyePartName(entry.text)) {
        animator = FindOrCreate(stage_.EyeAnimaters(), name);
    } else if (IsMouthPartName(entry.text)) {
        animator = FindOrCreate(stage_.LipAnimaters(), name);
    } else {
        UniAnimater* uni = FindOrCreate(stage_.OtherAnimaters(), name);
        // A general entry without an image holds a frame list in its text.
        if (!entry.image) {
            for (const UniFrameItem& item : ParseFrameList(entry.text)) uni->AddFrameItem(item);
        }
        animator = uni;
    }
    // General entries without an image add no sequence; eye and mouth entries add one even without
    // an image.
    if (entry.image || IsEyePartName(entry.text) || IsMouthPartName(entry.text))
        animator->AddSequence(entry.text, std::move(entry.image), entry.placement);
    // Every entry sets the animator's target position again from the request.
    animator->SetTargetPosition(request_.position.x, request_.position.y);
    stage_.MarkChanged();
}

template <class T>
void LinkChildren(StageRecord::AnimaterMap<T>& map) {
    // A child "%name" is attached to "name" in the same map; a child without a parent stays
    // unlinked.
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
    // The first "." is looked for after the prefix is split off: a filter's own value holds one
    // ("[gamma=1.5]"), and a name cut there would find no definition, so a filtered character
    // would stand without its eyes and mouth.
    const size_t dot = bare.find('.');
    // Without a ".", the name is empty, and LoadCharDefinition then answers false.
    if (dot == std::string::npos) return {};
    // The dot is kept, so "a.b.png" gives "a.ani".
    return bare.substr(0, dot + 1) + "ani";
}

std::string AnimaterName(const std::string& part, bool dollar, bool composited, u32 serial) {
    std::string name = dollar ? "$" + part : part;
    if (serial == 0) return name;
    if (!composited) name.insert(0, "~");
    char suffix[16];
    // The serial is written as eight uppercase hex digits, so 255 gives "<000000FF>", which fits
    // the buffer with its terminator.
    std::snprintf(suffix, sizeof suffix, "<%08X>", serial);
    return name + suffix;
}

std::vector<UniFrameItem> ParseFrameList(const std::string& text) {
    std::vector<UniFrameItem> items;
    size_t start = 0;
    while (true) {
        // Every piece becomes an item, empty ones included, so "a:1;" yields two items.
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
    // Children are linked even after a failed read, and only in the eye and lip maps.
    LinkChildren(stage.EyeAnimaters());
    LinkChildren(stage.LipAnimaters());
    return read;
}

bool LoadCharDefinition(StageRecord& stage, const CharDefinitionRequest& request) {
    if (request.output) request.output->clear();
    std::string prefix;
    const std::string fileName = DefinitionFileName(request.pictureName, &prefix);
    // An empty file name or a slot outside 0 to 9 fails.
    if (fileName.empty() || request.slot < 0 || request.slot > 9) return false;
    FileReader* reader = GetPictureArchiveReader(request.slot);
    // A missing reader or entry counts as success with nothing added, and the output stays
    // cleared.
    if (!reader || !reader->OpenEntry(fileName)) return true;
    const bool read = ReadCharDefinition(stage, *reader, fileName, prefix, request);
    (void)reader->CloseEntry();
    return read;
}

}  // namespace vosk
