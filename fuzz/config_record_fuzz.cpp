// The configuration record: any bytes decode, and what they decode to
// encodes to the same record again.
#include <cstddef>
#include <cstdint>
#include <span>

#include "rules/config_record.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zorpel::config;
    const ConfigRecord record = decode_record(std::span<const std::uint8_t>(data, size));
    const RecordBytes bytes = encode_record(record);
    if (encode_record(decode_record(bytes)) != bytes) __builtin_trap();
    (void)loaded_values(record);
    (void)skill_option(record);
    (void)screen_lines_option(record);
    for (int row = 0; row < 10; ++row) (void)program_row(record, row);
    return 0;
}
