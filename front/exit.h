// The one way out of the program, and the usage screen: the services every
// action ends with. They belong to the front end's lower half, so any floor
// above the text helpers may include this header without the dispatch. They
// are defined with the dispatch (front/program.cpp), where the usage screen
// stands beside the list of actions it describes.
#ifndef MAVO_FRONT_EXIT_H
#define MAVO_FRONT_EXIT_H

// Ends the program with exit code 0.
[[noreturn]] void ExitProgram();
// Shows the usage screen and ends the program.
[[noreturn]] void ShowUsage();

#endif  // MAVO_FRONT_EXIT_H
