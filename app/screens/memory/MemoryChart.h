#pragma once

#include "app/screens/memory/MemoryChartData.h"
#include "platform/ui/View.h"

inline constexpr double memoryChartHeight = 190;

/// Memory in use and swap over time. It keeps the point nearest to the pointer in `hovered`, and marks it.
ui::View MemoryChart(ui::Memo<MemoryChartData> data, ui::State<std::optional<MemoryChartPoint>> hovered);
