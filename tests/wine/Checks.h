#pragma once

#include <cstdio>
#include <string>

// A tally of named checks for the raw host, which runs without any test
// framework (there is none for MinGW here). Prints each failure as it happens
// and a closing "N passed, N failed" line.
class Checks
{
public:
    bool expect (bool condition, const std::string& what)
    {
        if (condition)
        {
            ++passed;
        }
        else
        {
            ++failed;
            std::printf ("FAILED: %s\n", what.c_str());
        }
        return condition;
    }

    // For a step the later checks can't do without.
    bool require (bool condition, const std::string& what)
    {
        if (! expect (condition, what))
            aborted = true;
        return condition;
    }

    bool ok() const { return ! aborted; }

    int finish() const
    {
        std::printf ("%d passed, %d failed\n", passed, failed);
        std::fflush (stdout);
        return failed == 0 ? 0 : 1;
    }

private:
    int passed = 0, failed = 0;
    bool aborted = false;
};
