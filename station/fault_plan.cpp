/*
 * Parses one --fault form of the shape KIND:NUMBER into the matching field of the plan. Adding the
 * same kind again overwrites the earlier number.
 */
#include "station/fault_plan.h"

#include <charconv>

namespace yilan::station {

std::optional<std::string> FaultPlan::Add(std::string_view form) {
  const size_t colon = form.find(':');
  if (colon == std::string_view::npos) return "fault needs KIND:NUMBER: " + std::string(form);
  const std::string_view kind = form.substr(0, colon);
  const std::string_view number = form.substr(colon + 1);
  int value = 0;
  const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), value);
  // The number must fill the rest of the text and be at least 1, so "cut:0" and "cut:3x" are
  // refused.
  if (ec != std::errc() || end != number.data() + number.size() || value < 1) {
    return "fault number must be a positive integer: " + std::string(form);
  }
  if (kind == "cut") {
    cut_message = value;
  } else if (kind == "cut-once") {
    cut_once_message = value;
  } else if (kind == "garble") {
    garble_message = value;
  } else if (kind == "junk") {
    junk_message = value;
  } else if (kind == "delay") {
    delay_ms = value;
  } else if (kind == "tls-status") {
    // The number only has to be valid here; any positive value turns the check on.
    tls_status = true;
  } else {
    return "unknown fault kind: " + std::string(kind);
  }
  return std::nullopt;
}

}  // namespace yilan::station
