#include "BenchReporter.h"

#include "BenchRatios.h"

BenchReporter::BenchReporter(bool json, bool color) {
    if (json) mShown = std::make_unique<benchmark::JSONReporter>();
    else
        mShown = std::make_unique<benchmark::ConsoleReporter>(color ? benchmark::ConsoleReporter::OO_Color
                                                                    : benchmark::ConsoleReporter::OO_None);
}

bool BenchReporter::ReportContext(const Context& context) { return mShown->ReportContext(context); }

void BenchReporter::ReportRuns(const std::vector<Run>& runs) {
    std::vector<Run> shown = runs;
    BenchRatios::TakeCosts(shown);
    mShown->ReportRuns(shown);
}

void BenchReporter::Finalize() { mShown->Finalize(); }
