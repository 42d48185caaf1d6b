#include "env/variable.h"

#include "env/block.h"
#include "env/master.h"
#include "exit/exit.h"
#include "platform/platform.h"
#include "text/text.h"

namespace {

// The queue into the program's own block: ApplyVariables and FindVariable
// share the call.
__attribute__((noinline)) void UpdateOwnEnvironment() { UpdateBlock(BlockAt(own_environment_segment), true); }

}  // namespace

bool FindVariable(const char* name, uint16_t* position) {
  // Alone in the queue: a lookup, whose walk also mends a block whose last
  // entry lacks its NUL (that entry is dropped), so that the block is well
  // formed and a name not found reads as the empty text.
  VariableQueue& queue = variable_queue;
  ApplyVariables();
  QueueVariable(name, "");
  queue_text[kKind] = kLookUp;
  UpdateOwnEnvironment();
  *position = looked_up;
  queue.used = 0;
  queue_text[0] = 0;
  return found_entry;
}

void QueueVariable(const char* name, const char* value) {
  VariableQueue& queue = variable_queue;
  // Room for the longest record: the entry, its NUL and the bytes in front.
  if (queue.used > kQueueSize - (kEntryBufferSize + kText + 1)) ApplyVariables();
  char* record = queue_text + queue.used;
  char* entry = record + kText;
  // The name in capitals. A name that leaves no room for "=" matches no
  // entry and is stored nowhere (a name from the command line is always
  // shorter).
  uint16_t n = 0;
  for (const char* c = name; *c != 0; ++c) {
    if (n == kEntryCharacters - 1) {
      value_not_stored = true;
      return;
    }
    entry[n++] = FoldCase(*c);
  }
  entry[n] = '=';
  record[kNameLength] = static_cast<char>(n);
  // The entry's length is taken up to a CR, so a name with a CR in it would
  // give an entry without its "=": such a name stores nothing. Nor is an
  // entry too long for an entry's room stored in part: the variable is
  // removed as for an empty value, and the value counts as not stored.
  bool cut = TextLength(name) != n;
  uint16_t length = static_cast<uint16_t>(n + 1);
  const char* c = value;
  while (*c != 0 && length != kEntryCharacters) entry[length++] = *c++;
  entry[length] = 0;
  record[kKind] = kRemove;
#ifdef MAVO_HOST
  for (const char* queued = queue_text; queued != record; queued += static_cast<uint8_t>(queued[kSize])) {
    uint8_t length = static_cast<uint8_t>(queued[kNameLength]);
    bool same = queued[kKind] == kSet && length == n;
    for (uint8_t i = 0; same && i < length; ++i) same = queued[kText + i] == entry[i];
    if (same) __builtin_trap();
  }
#endif
  if (cut || *c != 0) {
    value_not_stored = true;
  } else if (uint16_t value_length = TextLength(value)) {
    record[kKind] = kSet;
    // The entry ends at a CR of the value (the name holds none).
    n = static_cast<uint16_t>(n + value_length);
    queue.appended = static_cast<uint16_t>(queue.appended + n + 2);
  }
  // The entry's NUL, then the record of length 0 that ends the queue.
  entry[n + 1] = 0;
  entry[n + 2] = 0;
  record[kState] = 0;
  record[kTaken] = record[kTaken + 1] = 0;
  uint8_t size = static_cast<uint8_t>(kText + n + 2);
  record[kSize] = static_cast<char>(size);
  queue.used = static_cast<uint16_t>(queue.used + size);
}

void ApplyVariables() {
  VariableQueue& queue = variable_queue;
  if (queue.used == 0) return;
  UpdateOwnEnvironment();
  ApplyToMasterEnvironment();
  queue.used = 0;
  queue_text[0] = 0;
  queue.appended = 0;
}

void SetVariable(const char* name, const char* value) {
  QueueVariable(name, value);
  ApplyVariables();
}
