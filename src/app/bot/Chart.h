// A grouped bar chart drawn into a picture and saved as a PNG: panels of bars per category, one
// colour per series, with titles, a legend and axis labels in the game's standard font. It knows
// nothing of the game; the balance report fills it.
#pragma once

#include <string>
#include <vector>

namespace wb::app {

struct ChartPanel {
  std::string title;
  float maximum = 1;                       // the top of the value axis
  std::vector<std::vector<float>> values;  // [series][category]
};

struct Chart {
  std::string title;
  std::vector<std::string> categories;  // along the bottom
  std::vector<std::string> series;      // in the legend
  std::vector<ChartPanel> panels;       // stacked top to bottom
};

// Draws and writes `chart`; "" or why not.
std::string writeChart(const Chart& chart, const std::string& path);

}  // namespace wb::app
