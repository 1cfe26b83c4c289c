/*
 * Returns one shared RequestSequence, constructed when Global first runs.
 */
#include "protocol/request_sequence.h"

namespace yilan::protocol {

RequestSequence& RequestSequence::Global() {
  static RequestSequence sequence;
  return sequence;
}

}  // namespace yilan::protocol
