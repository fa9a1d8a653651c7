#pragma once
// Where the resident program finds the programs of its own that it starts.

#include <QString>

// A program of Movendo's own (the player, helpers): the file Name beside the
// program in ExeDir (the build folder), else in "../lib/movendo" beside it
// (an installation). When neither exists it is the name beside the program,
// so a message can name where it was looked for. An empty ExeDir is the
// running program's folder.
QString FindHelperProgram(const QString& Name, const QString& ExeDir = QString());
