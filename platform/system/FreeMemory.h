#pragma once

/// Hands the pages that the heap holds free back to the system, from every thread's part of it. A thread that did
/// big short-lived work calls it as that work ends, since its part of the heap would otherwise stay resident until
/// the thread happens to need it again.
void returnFreeMemory();
