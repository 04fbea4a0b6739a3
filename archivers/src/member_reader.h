#pragma once
// The uncompressed data of one member, read in order.

#include <zip.h>
#include <zlib.h>

#include <memory>
#include <span>

#include "zorpel/archive/members.h"
#include "zorpel/archive/zip_archive.h"

namespace zorpel::archive {

// Deflated members are read raw through libzip in large pieces and inflated
// here with zlib, the CRC taken over the same output: libzip's own inflate
// layer hands zlib 8 KB of input per call, which keeps zlib out of its fast
// loop at every piece's end and copies the window each time (about a third
// slower on a large member). Every other method goes through libzip.
class MemberReader {
  public:
    MemberReader(const ZipArchive& archive, const MemberInfo& member);
    MemberReader(const MemberReader&) = delete;
    MemberReader& operator=(const MemberReader&) = delete;
    ~MemberReader();

    bool opened() const { return file_ != nullptr; }
    // Fills `out` from the start; 0 at the end, -1 on failure (see error()).
    // At the end of a deflated member the CRC has been checked.
    zip_int64_t read(std::span<char> out);
    zip_error_t* error();

  private:
    zip_int64_t inflate_into(std::span<char> out);

    const MemberInfo& member_;
    zip_file_t* file_ = nullptr;
    bool inflating_ = false;
    bool stream_ended_ = false;
    z_stream stream_{};
    std::unique_ptr<Bytef[]> input_;
    uLong crc_ = 0;
    zip_error_t error_{};
};

}  // namespace zorpel::archive
