#pragma once

namespace brevandia {

// Registers the program's pictures (a static library's resources are not registered by
// themselves). Safe to call more than once.
void initGuiResources();

} // namespace brevandia
