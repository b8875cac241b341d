#pragma once
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

// Captures what the log functions write to standard output while it is alive.
class LogCapture {
public:
    LogCapture() : previous_(std::cout.rdbuf(buffer_.rdbuf())) {}
    ~LogCapture() { std::cout.rdbuf(previous_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::string text() const { return buffer_.str(); }

    std::vector<std::string> lines() const
    {
        std::vector<std::string> result;
        std::istringstream in(buffer_.str());
        std::string line;
        while (std::getline(in, line)) {
            result.push_back(line);
        }
        return result;
    }

private:
    std::ostringstream buffer_;
    std::streambuf* previous_;
};
