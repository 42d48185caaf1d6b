// The message store: the usage screen, BOX's and CALC's messages and the
// word lists, with the packing that keeps them small in MAVO.COM and the
// unpacking that writes a message to the console.
#include "messages/messages.h"

#include "console/output.h"
#include "messages/action_list.h"
#include "messages/words.h"

namespace {

// The usage screen after the clear-screen sequence. Each line ends with one
// or two line ends (LF CR), as the screen's layout wants.
constexpr char kUsage[] =
    "\x1b[2J"
    "MAVO - Batch file companion " MAVO_VERSION " by the MAVO developers\n\r\n\r"
    "USAGE: MAVO [action] {options}\n\r\n\r"
    "ACTIONS:              OPTIONS\n\r\n\r"
    MAVO_ACTIONS(MAVO_ACTION_USAGE)
    "\n\r"
    "Please see the documentation for further information.\n\r"
    "Thanks for using MAVO!\n\r";

// BOX's answer to a frame that does not fit the screen.
constexpr char kOutOfRange[] =
    "Your values are out of range.\n\r"
    "The biggest box I can draw is\n\r"
    "80 columns across by 25 lines down.\n\r";

// CALC's answer to an operand it cannot handle.
constexpr char kComplaint[] =
    "\n\rI am sorry! You are too sophisticated for me!"
    "\n\rI can only handle integers within the range of \xF1 1,000,000,000!"
    "\n\r\n\rYou had better try another program!\n\r";

// The word lists that the program stores in front of its messages: the
// action words, closed by an empty word, then STATUS's words.
constexpr char kActionWordList[] = MAVO_ACTIONS(MAVO_ACTION_WORD);
constexpr char kWordLists[] = MAVO_ACTIONS(MAVO_ACTION_WORD) "\0" MAVO_STATUS_WORDS;

// The place of a whole word in the word lists; the list's size when it is
// not there.
constexpr uint16_t PlaceOfWord(const char* word) {
  for (uint16_t at = 0; at < sizeof kWordLists; ++at) {
    uint16_t n = 0;
    while (word[n] != 0 && at + n < sizeof kWordLists && kWordLists[at + n] == word[n]) ++n;
    if (word[n] == 0 && (at == 0 || kWordLists[at - 1] == 0) && at + n < sizeof kWordLists &&
        kWordLists[at + n] == 0)
      return at;
  }
  return sizeof kWordLists;
}
constexpr uint16_t kResultPlace = PlaceOfWord("result");
constexpr uint16_t kStringPlace = PlaceOfWord("string");
static_assert(kResultPlace < sizeof kWordLists && kStringPlace < sizeof kWordLists,
              "the variables' names are words of STATUS's list");
// GETKEY's variable is the end of its action word.
constexpr uint16_t kKeyPlace = PlaceOfWord("GETKEY") + 3;
static_assert(kKeyPlace + 3 < sizeof kWordLists && kWordLists[kKeyPlace] == 'K' && kWordLists[kKeyPlace + 1] == 'E' &&
                  kWordLists[kKeyPlace + 2] == 'Y' && kWordLists[kKeyPlace + 3] == 0,
              "GETKEY's action word ends with KEY");

// The messages are stored packed by the compiler; only the packed form is
// in MAVO.COM, right behind the word lists. A stretch of the word lists or
// of the packed form that appeared before, within the same message, becomes
// a reference of two bytes: 80h + the stretch's length in packed bytes (3 to
// 31) + 20h times the distance's high bits (0 to 3), then the low byte of
// how far back the stretch begins (1 to 1023). A character of 80h or more is
// 80h (a reference of no length) and the character. Every other byte is a
// character of the text. A stretch may hold references itself; each points
// further back, so unpacking ends.
constexpr uint8_t kReference = 0x80;
constexpr uint8_t kFar = 0x20;
constexpr uint8_t kDistanceHigh = 0x60;
constexpr uint16_t kLongestReference = kFar - 1;
constexpr uint16_t kFarthestReference = 0x3FF;
static_assert((kDistanceHigh << 3) == 0x300 && (kFarthestReference >> 8) * kFar <= kDistanceHigh,
              "a reference's high distance bits, times 256, reach the farthest stretch");

// Room for the packing's work; the word lists and the messages take far
// less.
constexpr uint16_t kPackingRoom = 1600;

// The word lists with their NULs, then the messages in the order of
// StoredMessage, and where each part begins.
struct Texts {
  char text[kPackingRoom];
  uint16_t starts[kStoredMessages + 2];  // the word lists', each message's, the end
};

constexpr Texts Concatenate() {
  const char* const parts[] = {kUsage, kComplaint, kOutOfRange};
  static_assert(sizeof parts / sizeof parts[0] == kStoredMessages, "one text per stored message");
  Texts all{};
  uint16_t at = 0;
  for (; at < sizeof kWordLists; ++at) all.text[at] = kWordLists[at];
  for (uint16_t k = 0; k < kStoredMessages; ++k) {
    all.starts[k + 1] = at;
    for (const char* c = parts[k]; *c != 0; ++c) all.text[at++] = *c;
  }
  all.starts[kStoredMessages + 1] = at;
  return all;
}

// Greedy: at each place the earlier stretch that saves the most. The word
// lists are copied as they are. A stretch is a run of whole packed bytes
// (never half a reference): where[i] is the position in the packed form of
// the text's byte i, or kInside for a byte that a reference covers. The
// starts become positions in the packed form. The search goes back through
// the earlier places of the same byte only (previous[], kNone at the first),
// which keeps the compiler's work within its limits.
constexpr Texts Pack(const Texts& in) {
  constexpr uint16_t kInside = 0xFFFF;
  constexpr uint16_t kNone = 0xFFFF;
  Texts out{};
  uint16_t where[kPackingRoom + 1] = {};
  uint16_t previous[kPackingRoom] = {};
  uint16_t last[256] = {};
  for (uint16_t& place : last) place = kNone;
  for (uint16_t i = 0; i < in.starts[kStoredMessages + 1]; ++i) {
    uint8_t byte = static_cast<uint8_t>(in.text[i]);
    previous[i] = last[byte];
    last[byte] = i;
  }
  uint16_t q = 0;
  for (; q < in.starts[1]; ++q) {
    where[q] = q;
    out.text[q] = in.text[q];
  }
  for (uint16_t k = 1; k <= kStoredMessages; ++k) {
    out.starts[k] = q;
    const uint16_t end = in.starts[k + 1];
    for (uint16_t i = in.starts[k]; i < end;) {
      where[i] = q;
      uint16_t best_length = 0, best_size = 0, best_from = 0;
      // Back from here to the farthest reach (where[] grows with the text).
      for (uint16_t s = previous[i]; s != kNone; s = previous[s]) {
        if (where[s] == kInside) continue;
        if (q - where[s] > kFarthestReference) break;
        for (uint16_t l = 1; s + l <= i && i + l <= end && in.text[s + l - 1] == in.text[i + l - 1]; ++l) {
          if (where[s + l] == kInside) continue;
          uint16_t size = static_cast<uint16_t>(where[s + l] - where[s]);
          if (size <= kLongestReference && size > best_size) {
            best_size = size;
            best_length = l;
            best_from = where[s];
          }
        }
      }
      if (best_size > 2) {
        uint16_t distance = static_cast<uint16_t>(q - best_from);
        out.text[q] = static_cast<char>(kReference + (distance >> 8) * kFar + best_size);
        out.text[q + 1] = static_cast<char>(distance & 0xFF);
        q = static_cast<uint16_t>(q + 2);
        for (uint16_t k2 = 1; k2 < best_length; ++k2) where[i + k2] = kInside;
        i = static_cast<uint16_t>(i + best_length);
      } else if (static_cast<uint8_t>(in.text[i]) >= kReference) {
        out.text[q++] = static_cast<char>(kReference);
        out.text[q++] = in.text[i++];
      } else {
        out.text[q++] = in.text[i++];
      }
    }
  }
  out.starts[kStoredMessages + 1] = q;
  return out;
}

constexpr Texts kPacking = Pack(Concatenate());

template <uint16_t N>
struct Packed {
  char text[N];
};

template <uint16_t N>
constexpr Packed<N> Trim(const Texts& packed) {
  Packed<N> trimmed{};
  for (uint16_t i = 0; i < N; ++i) trimmed.text[i] = packed.text[i];
  return trimmed;
}

// The word lists and the packed messages, as MAVO.COM holds them, and where
// each message begins in them.
constexpr Packed<kPacking.starts[kStoredMessages + 1]> kStore = Trim<kPacking.starts[kStoredMessages + 1]>(kPacking);
const char* const kMessageStarts[kStoredMessages + 1] = {
    kStore.text + kPacking.starts[1], kStore.text + kPacking.starts[2], kStore.text + kPacking.starts[3],
    kStore.text + kPacking.starts[4]};

// Sends the unpacked bytes of a stretch of the packed text to the console.
void Unpack(const char* p, const char* end) {
  while (p != end) {
    uint8_t c = static_cast<uint8_t>(*p++);
    if (c == kReference) {
      c = static_cast<uint8_t>(*p++);  // a character of 80h or more
    } else if (c > kReference) {
      const char* from = p - 1 - static_cast<uint8_t>(*p);
      from -= (c & kDistanceHigh) << 3;  // 256 for each 20h
      ++p;
      Unpack(from, from + (c & kLongestReference));
      continue;
    }
    ConsoleOutput(static_cast<char>(c));
  }
}

// The messages go straight to the console, where PrintMessage would read a
// backslash as escape notation: they have none.
constexpr bool HasNoBackslash(const char* text) {
  for (uint16_t i = 0; text[i] != 0; ++i)
    if (text[i] == '\\') return false;
  return true;
}
static_assert(HasNoBackslash(kUsage) && HasNoBackslash(kOutOfRange) && HasNoBackslash(kComplaint),
              "a stored message holds a backslash");

}  // namespace

const char* const kActionWords = kStore.text;
const char* const kStatusWords = kStore.text + sizeof kActionWordList;
const char* const kResultVariable = kStore.text + kResultPlace;
const char* const kStringVariable = kStore.text + kStringPlace;
const char* const kKeyVariable = kStore.text + kKeyPlace;

void PrintStoredMessage(uint8_t message) { Unpack(kMessageStarts[message], kMessageStarts[message + 1]); }
