// Recorded-session files from anywhere: the reader never reads past the bytes, the offset of a
// fault lies inside the file, what it kept writes out to the same bytes it came from, and the
// script points it kept count up from 1 in a file new enough to hold them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "protocol/session_recording.h"

using namespace yilan::protocol;

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> input(data, size);
  const RecordingContents contents = ReadRecording(input);
  Check(contents.error.empty() || contents.error_offset <= size);
  if (!contents.error.empty() && contents.error_offset < kRecordingHeaderSize)
    Check(contents.messages.empty());
  uint32_t points = 0;
  for (const RecordedMessage& m : contents.messages) {
    if (m.kind != RecordedMessage::kScriptPoint) continue;
    Check(contents.version >= 2);
    Check(static_cast<uint32_t>(m.value) == ++points);
  }
  std::vector<uint8_t> again = RecordingHeader();
  for (const RecordedMessage& m : contents.messages) AppendRecordedMessage(again, m);
  if (contents.messages.empty()) return 0;
  // Every kept record is a prefix of the input, byte for byte (the header's reserved bytes
  // aside), and ends where the error begins.
  Check(again.size() <= size);
  Check(std::equal(again.begin() + kRecordingHeaderSize, again.end(),
                   input.begin() + kRecordingHeaderSize));
  Check(contents.error.empty() ? again.size() == size : again.size() == contents.error_offset);
  return 0;
}
