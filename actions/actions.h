// The ten actions. Each is entered from the dispatch with the argument table
// filled and ends the program itself.
#ifndef MAVO_ACTIONS_ACTIONS_H
#define MAVO_ACTIONS_ACTIONS_H

[[noreturn]] void BoxAction();
[[noreturn]] void CalcAction();
[[noreturn]] void ColorAction();
[[noreturn]] void GetKeyAction();
[[noreturn]] void GetStringAction();
[[noreturn]] void HoldAction();
[[noreturn]] void LocateAction();
[[noreturn]] void SayAction();
[[noreturn]] void SendKeyAction();
[[noreturn]] void StatusAction();

#endif  // MAVO_ACTIONS_ACTIONS_H
