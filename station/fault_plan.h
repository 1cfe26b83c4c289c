// Deliberate misbehaviour for tests of the client's reconnection and bad-input handling.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace yilan::station {

// Forms of --fault:
//   cut:N     send only the first half of the N-th message of each connection, then close it
//   cut-once:N  the same, for the first connection that reaches its N-th message only, so a
//             client's reconnection then succeeds
//   garble:N  replace the N-th message by a frame whose length field is not hexadecimal
//   junk:N    send a well-framed message of random bytes before the N-th message
//   delay:MS  hold every reply MS milliseconds before sending it
//   tls-status:1  the status of every client certificate cannot be checked (TLS connections)
// Messages are counted per connection from 1, the login reply being the first.
struct FaultPlan {
  int cut_message = 0;
  int cut_once_message = 0;
  int garble_message = 0;
  int junk_message = 0;
  int delay_ms = 0;
  bool tls_status = false;

  bool Empty() const {
    return !cut_message && !cut_once_message && !garble_message && !junk_message && !delay_ms &&
           !tls_status;
  }
  // Adds one form; an error text when it is not understood.
  std::optional<std::string> Add(std::string_view form);
};

}  // namespace yilan::station
