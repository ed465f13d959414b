#include "tools/lineresults/CommandOptions.h"

namespace lineresults {

std::string ParseOptions(const std::string& command, const std::vector<std::string>& args, const char* shortOptions,
                         const option* longOptions, const std::function<std::string(int, const char*)>& take,
                         std::vector<std::string>& operands) {
    std::vector<std::string> words{"tervex-testlog " + command};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(words.size());

    // A leading ':' has getopt report a missing argument apart from an unknown option,
    // and lets this code word the messages.
    const std::string optionString = std::string(":") + shortOptions;
    optind = 0;  // start afresh, as GNU getopt does for 0
    opterr = 0;
    std::string problem;
    for (int code; problem.empty() && (code = getopt_long(argc, argv.data(), optionString.c_str(), longOptions, nullptr)) != -1;) {
        const std::string word = optind - 1 < argc ? argv[optind - 1] : "";
        if (code == '?') problem = "unknown option \"" + word + "\"";
        else if (code == ':') problem = "option \"" + word + "\" needs a value";
        else problem = take(code, optarg);
    }
    if (!problem.empty()) return problem;
    for (int i = optind; i < argc; ++i) operands.emplace_back(argv[i]);
    return "";
}

}  // namespace lineresults
