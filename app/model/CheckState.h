#pragma once

/// How much of something is chosen.
enum class CheckState { off, on, mixed };
