#pragma once

#include <cstddef>

namespace marlowen {

class PlanRenderer;

// The steps with which the plan renderer gives up what a plan must never reach, in the order
// it takes them. Linux only.

// Address space (`memoryMb`, 0 for none), no core files, no file growth, few descriptors.
void limitProcess(std::size_t memoryMb);

// Every descriptor but standard input, output and error closed; no environment; the working
// folder an empty one that no longer exists, so that a relative name reaches nothing.
void leaveEverythingBehind();

// Draws a small plan with text and an embedded picture, so that the font set-up and the
// picture loaders have read what they need before confine() shuts the files away.
void warmUp(PlanRenderer& renderer);

// No new privileges; where the kernel has Landlock, reading only the system's libraries and
// fonts and writing nowhere; a system-call filter that refuses sockets, starting programs and
// opening files for writing.
void confine();

} // namespace marlowen
