/*
 * Keeps zlib's state between reads, refilling the input buffer only once it is used up and
 * stopping when the caller's buffer is full or the stream ends. A wrong CRC can show only at that
 * end, after earlier reads have already handed out data. Errors found here are kept apart from
 * those of libzip's file handle, and error() prefers the former.
 */
#include "member_reader.h"

namespace zorpel::archive {
namespace {

constexpr std::size_t kInputSize = std::size_t{1} << 18;
constexpr std::uint16_t kDeflated = 8;

}  // namespace

MemberReader::MemberReader(const ZipArchive& archive, const MemberInfo& member) : member_(member) {
    zip_error_init(&error_);
    inflating_ = member.method == kDeflated && !member.encrypted;
    if (inflating_) {
        // Negative window bits select raw deflate data, as ZIP stores it, without a zlib header.
        if (inflateInit2(&stream_, -MAX_WBITS) != Z_OK) {
            inflating_ = false;  // no memory for zlib's state: libzip may do better
        } else {
            input_.reset(new Bytef[kInputSize]);
            crc_ = crc32(0, nullptr, 0);
        }
    }
    // Opened last because the outcome of inflateInit2 decides whether libzip delivers compressed
    // or finished data.
    file_ = zip_fopen_index(archive.handle(), member.index, inflating_ ? ZIP_FL_COMPRESSED : 0);
}

MemberReader::~MemberReader() {
    if (inflating_) inflateEnd(&stream_);
    if (file_ != nullptr) zip_fclose(file_);
    zip_error_fini(&error_);
}

zip_error_t* MemberReader::error() {
    return zip_error_code_zip(&error_) != ZIP_ER_OK ? &error_ : zip_file_get_error(file_);
}

zip_int64_t MemberReader::read(std::span<char> out) {
    if (!inflating_) return zip_fread(file_, out.data(), out.size());
    return inflate_into(out);
}

zip_int64_t MemberReader::inflate_into(std::span<char> out) {
    if (stream_ended_) return 0;
    stream_.next_out = reinterpret_cast<Bytef*>(out.data());
    stream_.avail_out = static_cast<uInt>(out.size());
    while (stream_.avail_out > 0) {
        // Input left over when the previous call filled its buffer is used before more is read.
        if (stream_.avail_in == 0) {
            const zip_int64_t got = zip_fread(file_, input_.get(), kInputSize);
            if (got < 0) return -1;
            if (got == 0) {
                // The compressed data ended before the deflate stream did.
                zip_error_set(&error_, ZIP_ER_INCONS, 0);
                return -1;
            }
            stream_.next_in = input_.get();
            stream_.avail_in = static_cast<uInt>(got);
        }
        const int status = inflate(&stream_, Z_NO_FLUSH);
        if (status == Z_STREAM_END) {
            stream_ended_ = true;
            break;
        }
        // Z_BUF_ERROR only means no progress was possible; the loop then fetches input or ends on
        // a full buffer.
        if (status != Z_OK && status != Z_BUF_ERROR) {
            zip_error_set(&error_, ZIP_ER_ZLIB, status);
            return -1;
        }
    }
    const std::size_t made = out.size() - stream_.avail_out;
    crc_ = crc32(crc_, reinterpret_cast<const Bytef*>(out.data()), static_cast<uInt>(made));
    // On a mismatch the bytes already placed in `out` are not reported.
    if (stream_ended_ && crc_ != member_.crc) {
        zip_error_set(&error_, ZIP_ER_CRC, 0);
        return -1;
    }
    return static_cast<zip_int64_t>(made);
}

}  // namespace zorpel::archive
