// Evaluates expressions with the engine's expression parser and prints the answer or the
// error text. With arguments, they are joined into one expression; otherwise each line of
// the standard input is one expression (variables carry over between lines).
#include "core/cExpressionParser.h"

#include <iostream>
#include <string>

int main(int argc, char** argv) {
    cExpressionParser parser;
    if (argc > 1) {
        std::string expression;
        for (int i = 1; i < argc; ++i) expression += (i > 1 ? " " : "") + std::string(argv[i]);
        std::cout << parser.Evaluate(expression.c_str()) << "\n";
        return parser.GetResultText().std_string().rfind("Error:", 0) == 0 ? 1 : 0;
    }
    std::string line;
    while (std::getline(std::cin, line)) std::cout << parser.Evaluate(line.c_str()) << "\n";
    return 0;
}
