// make-sample-chart OUT.png [WIDTH HEIGHT]: writes the bundled sample picture.
#include "sample_chart.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: make-sample-chart OUT.png [WIDTH HEIGHT]\n");
        return 2;
    }
    int width = 1500;
    int height = 1000;
    if (argc == 4) {
        // atoi turns non-numeric text into 0, which drawSampleChart then rejects with an
        // exception.
        width = std::atoi(argv[2]);
        height = std::atoi(argv[3]);
    }
    try {
        // The picture is fully drawn before writePng is called, so a bad size ends in the catch
        // below with nothing written.
        nj4::samplechart::writePng(nj4::samplechart::drawSampleChart(width, height), argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make-sample-chart: %s\n", e.what());
        return 2;
    }
    return 0;
}
