// The demo's frame statistics as it prints them at the end of a run with "stats 1", read back.
#ifndef VURKEL_TESTS_E2E_STATISTICSREPORT_H
#define VURKEL_TESTS_E2E_STATISTICSREPORT_H

#include <cstdio>
#include <string>
#include <vector>

namespace report
{
const char* const SETTINGS_WITH_STATISTICS = "seed 42\nhres 640\nvres 480\nfullscreen 1\nstats 1\n";

struct Row
{
    std::string scene;
    unsigned long long frames = 0, steps = 0;
    unsigned int mostSteps = 0;
    double seconds = 0, median = 0, p95 = 0, p99 = 0;
};

// The rows after the "Frame statistics" title and the header, the whole run last.
inline std::vector<Row> read(const std::vector<std::string>& lines)
{
    std::vector<Row> rows;
    std::size_t at = 0;
    while (at < lines.size() && lines[at] != "Frame statistics")
        ++at;
    for (at += 2; at < lines.size() && !lines[at].empty() && lines[at][0] == '|'; ++at)
    {
        Row row;
        char name[64] = {0};
        if (std::sscanf(lines[at].c_str(), "| %63s | %llu | %llu | %u | %lf | %lf | %lf | %lf |", name, &row.frames,
                        &row.steps, &row.mostSteps, &row.seconds, &row.median, &row.p95, &row.p99) == 8)
        {
            row.scene = name;
            rows.push_back(row);
        }
    }
    return rows;
}

// The console without the report's lines: from its title to "End !", which follows it.
inline std::vector<std::string> withoutReport(const std::vector<std::string>& lines)
{
    std::vector<std::string> kept;
    bool inReport = false;
    for (const std::string& line : lines)
    {
        if (line == "Frame statistics")
            inReport = true;
        else if (line == "End !")
            inReport = false;
        if (!inReport)
            kept.push_back(line);
    }
    return kept;
}
}

#endif
