// The actions, with the word that starts each and its line of the usage
// screen: the list the dispatch and the message store both read.
#ifndef MAVO_MESSAGES_ACTION_LIST_H
#define MAVO_MESSAGES_ACTION_LIST_H

// The actions, tried in this order (the first word that matches, letter case
// aside, starts its action), each with its line of the usage screen: the
// options from column 23 on, and what follows them to the next line.
#define MAVO_ACTIONS(X)                                                                        \
  X("BOX", BoxAction, "                   {top} {left} {bottom} {right} {type}\n\r")           \
  X("CALC", CalcAction, "                  {value} {operator} {value}\n\r")                    \
  X("COLOR", ColorAction, "                 {attribute} {forground} on {background} {clear}\n\r") \
  X("GETKEY", GetKeyAction, "                {variable} {keys} {seconds} {default} {message}\n\r") \
  X("GETSTRING", GetStringAction, "             {variable} {message}\n\r")                     \
  X("HOLD", HoldAction, "                  {duration} {message}\n\r")                          \
  X("LOCATE", LocateAction, "                {row} {column}\n\r")                              \
  X("SAY", SayAction, "                   {message}\n\r")                                      \
  X("SENDKEY", SendKeyAction, "               {keys} {program}\n\r")                           \
  X("STATUS", StatusAction,                                                                    \
    "                {dir} {disk} {diskspace} {dom} {dow} {emmfree}\n\r"                        \
    "                      {emmstatus} {filesize} {hour} {minute} {month}\n\r"                  \
    "                      {second} {year} {all} {clear}\n\r")
#define MAVO_ACTION_WORD(word, run, usage) word "\0"
#define MAVO_ACTION_USAGE(word, run, usage) word usage

#endif  // MAVO_MESSAGES_ACTION_LIST_H
