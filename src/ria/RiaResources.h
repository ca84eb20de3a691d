#pragma once

namespace brevandia {

// Registers the RIA details window's button pictures. Safe to call more than once.
void initRiaResources();

} // namespace brevandia
