// One process, one Application, as in the program; the first argument picks the suite.

#include <QTest>

#include <cstring>
#include <iostream>
#include <string_view>
#include <vector>

#include "gui/application.h"

int RunWindowTests(int argc, char** argv);
int RunInputTests(int argc, char** argv);
int RunApplicationTests(int argc, char** argv);

int main(int argc, char** argv) {
    gui::Application::SetSupportsHiDPI(true);
    gui::Application app(argc, argv);
    app.SetVersionData({2, 0, 0, 0, 3, "Test notice", "2.0", "Velmora"});

    const std::string_view suite = argc > 1 ? argv[1] : "";
    std::vector<char*> rest{argv[0]};
    for (int i = 2; i < argc; ++i) rest.push_back(argv[i]);
    const int count = static_cast<int>(rest.size());

    if (suite == "windows") return RunWindowTests(count, rest.data());
    if (suite == "input") return RunInputTests(count, rest.data());
    if (suite == "application") return RunApplicationTests(count, rest.data());
    std::cerr << "usage: " << argv[0] << " windows|input|application [Qt Test options]\n";
    return 2;
}
