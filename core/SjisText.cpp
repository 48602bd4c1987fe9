#include "core/SjisText.h"

#include "core/FileReader.h"

namespace vosk {

// The archive-name folding is the same lowering, except that it drops a lead byte that ends
// the text; that byte is put back here.
std::string ToLowerSjis(const std::string& text) {
    std::string lowered = FoldArchiveName(text);
    if (lowered.size() < text.size()) lowered += text.back();
    return lowered;
}

}  // namespace vosk
