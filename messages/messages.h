// The message store: the usage screen and the other messages, packed when
// the program is built, behind the word lists (messages/words.h).
#ifndef MAVO_MESSAGES_MESSAGES_H
#define MAVO_MESSAGES_MESSAGES_H

#include <stdint.h>

// The messages, each the last output of a run. Their order is that of the
// exit codes they end with, from 255 down (exit/exit.h).
enum StoredMessage : uint8_t { kUsageScreen, kComplaintMessage, kOutOfRangeMessage, kStoredMessages };

// Writes the message to the console.
void PrintStoredMessage(uint8_t message);

#endif  // MAVO_MESSAGES_MESSAGES_H
