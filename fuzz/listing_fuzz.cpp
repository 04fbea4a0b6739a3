// The launcher's parser of pkunzip -v listings, on any text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "rules/listing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zorpel::launcher;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Listing listing = parse_listing_text(text);
    // The limit must hold however many members the text lists.
    if (listing.members.size() > kMaxListedMembers) __builtin_trap();
    // A block cannot be closed without having been found.
    if (listing.block_closed && !listing.block_found) __builtin_trap();
    (void)auto_picks(listing.members);
    // Names taken from arbitrary text go on to the classifier and the command builder, which have
    // to cope with any of them.
    for (const std::string& member : listing.members) {
        (void)classify_member(member);
        (void)extract_member_command("C:\\WADS", "LEVELS.ZIP", member);
    }
    return 0;
}
