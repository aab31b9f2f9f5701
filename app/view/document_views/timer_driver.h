#pragma once

// Lets the process's timers tick through the GUI toolkit: each started timer id gets a toolkit
// timer whose ticks reach the timers window on the GUI thread. Installing again changes nothing.
void InstallToolkitTimerDriver();
