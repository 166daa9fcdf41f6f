/*
 * Finds two marked places in a launcher's bytes and checks or overwrites what follows the markers.
 * CheckSizeStamp has to accept the launcher before anything is written, as WriteSizeStamp relies
 * on the marker being there. WritePosixRows overwrites bytes in place and so leaves the file's
 * size, and with it the stamp, valid.
 */
#include "pack/launcher_file.h"

#include <algorithm>
#include <cstring>

#include "pack/pack_error.h"

namespace {

const uint8_t kSizeMarker[] = {'j', 'l', 'a', 'u', 'n', 'c', 'h', ':', 's', 'i', 'z', 'e', 0xA5, 0x5A, 0xC3, 0x3C};
const uint8_t kRowsMarker[] = {'j', 'l', 'a', 'u', 'n', 'c', 'h', ':', 'r', 'o', 'w', 's', 0xA5, 0x5A, 0xC3, 0x3C};
constexpr size_t kMarkerSize = 16;
// Marker, length and the longest rows take 16 + 4 + 32,744 = 32,764 bytes, so at least four zero
// bytes follow the rows.
constexpr size_t kRowsArraySize = 32768;

// Where the marker stands, npos when it is not there; `twice` tells
// whether it stands there more than once.
size_t FindMarker(const Bytes& file, const uint8_t* marker, bool* twice) {
    auto begin = file.begin();
    auto found = std::search(begin, file.end(), marker, marker + kMarkerSize);
    if (found == file.end()) {
        *twice = false;
        return std::string::npos;
    }
    *twice = std::search(found + 1, file.end(), marker, marker + kMarkerSize) != file.end();
    return static_cast<size_t>(found - begin);
}

}  // namespace

void CheckSizeStamp(const Bytes& launcher, const std::string& what) {
    bool twice = false;
    size_t at = FindMarker(launcher, kSizeMarker, &twice);
    const std::string notOurs = what + " is not a launcher of this project";
    if (at == std::string::npos) throw PackError(notOurs + " (it has no size stamp)");
    if (twice) throw PackError(notOurs + " (it has more than one size stamp)");
    ByteReader reader(launcher, what);
    // Fits comes first so that a marker at the very end of the file is not read past. A launcher
    // stamped 200,000 that carries a 50,000-byte JAR is 250,000 bytes long and fails here.
    if (!Fits(launcher.size(), at + kMarkerSize, 4) || reader.u32(at + kMarkerSize) != launcher.size()) {
        throw PackError(notOurs + " as built (its size stamp does not match its size: it was changed"
                                  " after its build, or it carries a JAR already)");
    }
}

// Call it after the last change to the launcher's length and before a JAR is appended: the stamp
// must give the size without the JAR.
void WriteSizeStamp(Bytes* launcher) {
    bool twice = false;
    size_t at = FindMarker(*launcher, kSizeMarker, &twice);
    Put32(launcher, at + kMarkerSize, static_cast<uint32_t>(launcher->size()));
}

void WritePosixRows(Bytes* launcher, const std::string& rows, const std::string& what) {
    bool twice = false;
    size_t at = FindMarker(*launcher, kRowsMarker, &twice);
    if (at == std::string::npos) {
        // With nothing to embed, a launcher without the array is left as it is.
        if (rows.empty()) return;
        throw PackError(what + " has no place for embedded rows (a launcher built before they were read)");
    }
    if (twice) throw PackError(what + " has more than one place for embedded rows");
    // The whole array must lie in the file, since the fill below writes up to its end.
    if (!Fits(launcher->size(), at, kRowsArraySize)) throw PackError(what + ": its embedded rows are cut off");
    if (rows.size() > kMostPosixRows) {
        throw PackError("the rows take " + std::to_string(rows.size()) + " bytes; the POSIX launcher holds at most " +
                        std::to_string(kMostPosixRows));
    }
    size_t length = at + kMarkerSize;
    Put32(launcher, length, static_cast<uint32_t>(rows.size()));
    // Clears the array's full remainder, so no bytes of earlier, longer rows stay behind the new
    // ones.
    std::fill(launcher->begin() + static_cast<ptrdiff_t>(length + 4),
              launcher->begin() + static_cast<ptrdiff_t>(at + kRowsArraySize), 0);
    std::memcpy(launcher->data() + length + 4, rows.data(), rows.size());
}
