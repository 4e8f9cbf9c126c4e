// The program's own icon, in every size it ships in.
#pragma once
#include <QIcon>

namespace qv {

// The installed theme's "quirvane" icon when there is one, else the sizes built into the program.
QIcon ProgramIcon();

// The sizes the icon ships in (pixels, square).
inline constexpr int kProgramIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

}  // namespace qv
