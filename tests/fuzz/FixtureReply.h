#pragma once

#include <cstddef>
#include <cstdint>

class TROMessage;
class TROSerializer;

// Reads arbitrary bytes as a reply of the given wire format and then the fixture records out of
// it. Throws whatever the parser raises; the fuzzers accept an Exception as a fine outcome.
TROSerializer& ReadFixtureReply(TROMessage& message, const std::uint8_t* data, std::size_t size);
