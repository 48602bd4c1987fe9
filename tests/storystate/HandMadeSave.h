#pragma once
// A saved game made byte by byte from the file layout (zero word, tag, comment, route, zlib
// body), independent of the writer under test.
#include <zlib.h>

#include <map>
#include <string>

#include "core/Types.h"

namespace vosk::test {

inline std::string HandMadeSave(const std::string& tag, const std::string& comment, i32 route,
                                const std::string& body) {
    std::string file(4, '\0');
    file += tag + '\0' + comment + '\0';
    for (int i = 0; i < 4; ++i)
        file += static_cast<char>((static_cast<u32>(route) >> (8 * i)) & 0xFF);
    uLongf size = compressBound(body.size());
    std::string packed(size, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
              reinterpret_cast<const Bytef*>(body.data()), body.size(), Z_DEFAULT_COMPRESSION);
    packed.resize(size);
    return file + packed;
}

// The variables block of a saved game's body, one "name<tab>value" line each.
inline std::string HandMadeVariables(const std::map<std::string, std::string>& vars) {
    std::string body = "<begin variables>\n";
    for (const auto& [name, value] : vars) body += name + '\t' + value + '\n';
    return body + "<end variables>\n";
}

}  // namespace vosk::test
