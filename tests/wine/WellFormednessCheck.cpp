/*
 * Drives each case of the shared well-formedness table through a host-style restore and compares
 * the resulting parameter values with what expat reads from that case's text. The check first
 * moves every parameter, then saves and restores that state to get baseline values as the
 * processor rounds them. Before each case it restores the baseline, so no case inherits another's
 * values. A rejected text must leave both the values and the next saved bytes untouched. An
 * accepted text must set the parameters it names, scaled from 0..100 to 0..1, and leave the rest
 * at the baseline.
 */
#include "WellFormednessCheck.h"

#include "StateBlob.h"

#include "../common/XmlWellFormednessCases.h"

#include <expat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>

using namespace Steinberg;

namespace
{
bool equalIgnoringAsciiCase (std::string_view a, std::string_view b)
{
    // Only ASCII letters are folded, so the result does not depend on the C library's locale.
    const auto lower = [] (char c) { return c >= 'A' && c <= 'Z' ? static_cast<char> (c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal (a.begin(), a.end(), b.begin(), [&] (char x, char y) { return lower (x) == lower (y); });
}

// The "value" of each PARAM child of a root named "Parameters" in any letter
// case (the plug-in matches its state's type so), by "id" (the first child of
// an id wins, as in the framework's tree), read with expat.
// That is what a restore of the text sets; the rest keep their values.
std::map<std::string, double> valuesNamedBy (const std::string& text)
{
    struct Reader
    {
        int depth = 0;
        bool rootIsParameters = false;
        std::map<std::string, double> values;

        // depth counts the open elements: the root is depth 1 and its direct children are depth 2.
        // PARAM elements nested any deeper are therefore skipped.
        static void start (void* userData, const XML_Char* name, const XML_Char** attributes)
        {
            auto& reader = *static_cast<Reader*> (userData);
            ++reader.depth;
            if (reader.depth == 1)
                reader.rootIsParameters = equalIgnoringAsciiCase (name, "Parameters");
            // The child's name must be exactly PARAM, while the root's name is compared without
            // regard to case.
            if (reader.depth != 2 || ! reader.rootIsParameters || std::string (name) != "PARAM")
                return;

            const char* id = nullptr;
            const char* value = nullptr;
            for (auto** attribute = attributes; *attribute != nullptr; attribute += 2)
            {
                if (std::string (attribute[0]) == "id")
                    id = attribute[1];
                else if (std::string (attribute[0]) == "value")
                    value = attribute[1];
            }
            // emplace keeps the first value for a repeated id. strtod yields 0 for a value with no
            // leading number, such as value="x".
            if (id != nullptr && value != nullptr)
                reader.values.emplace (id, std::strtod (value, nullptr));
        }

        static void end (void* userData, const XML_Char*) { --static_cast<Reader*> (userData)->depth; }
    };

    Reader reader;
    const std::unique_ptr<XML_ParserStruct, decltype (&XML_ParserFree)> parser (XML_ParserCreate (nullptr), XML_ParserFree);
    XML_SetUserData (parser.get(), &reader);
    XML_SetElementHandler (parser.get(), Reader::start, Reader::end);
    // A parse error gives an empty map. This function is called only for cases the table marks as
    // well-formed and not refused.
    if (XML_Parse (parser.get(), text.data(), static_cast<int> (text.size()), XML_TRUE) != XML_STATUS_OK)
        return {};
    return reader.values;
}

std::vector<Vst::ParamValue> valuesOf (Vst::IEditController& controller, const std::vector<MovableParameter>& parameters)
{
    std::vector<Vst::ParamValue> values;
    for (const auto& parameter : parameters)
        values.push_back (controller.getParamNormalized (parameter.id));
    return values;
}

std::string describe (const std::vector<Vst::ParamValue>& values)
{
    std::string result;
    char text[16];
    for (const auto value : values)
    {
        std::snprintf (text, sizeof (text), " %.4g", value);
        result += text;
    }
    return result;
}
} // namespace

void checkWellFormedStatesOnly (Checks& checks, Vst::IComponent& component, Vst::IEditController& controller,
                                const std::vector<MovableParameter>& parameters)
{
    // Away from the defaults and from every value the table's texts name.
    for (std::size_t i = 0; i < parameters.size(); ++i)
        controller.setParamNormalized (parameters[i].id, 0.13 + 0.11 * static_cast<double> (i));

    const auto moved = savedState (component);
    if (! checks.expect (! moved.empty(), "the moved state saved"))
        return;

    // As the processor holds them (in single precision), not as set above.
    restoreState (component, controller, moved);
    const auto movedValues = valuesOf (controller, parameters);

    for (const auto& c : quorin::test::wellFormednessCases())
    {
        // Restoring the moved state first makes each case start from the same values, whatever the
        // previous case left behind.
        restoreState (component, controller, moved);
        restoreState (component, controller, storedStateBlob (c.text));
        const auto values = valuesOf (controller, parameters);
        const auto label = std::string (c.name) + ": ";

        if (! c.wellFormed || c.refusedOnPurpose)
        {
            checks.expect (values == movedValues, label + "ignored, values" + describe (values));
            checks.expect (savedState (component) == moved, label + "ignored, the next save unchanged");
            continue;
        }

        // Every parameter runs from 0 to 100.
        auto expected = movedValues;
        const auto named = valuesNamedBy (c.text);
        for (std::size_t i = 0; i < parameters.size(); ++i)
            if (const auto found = named.find (parameters[i].stateId); found != named.end())
                expected[i] = found->second / 100.0;

        bool same = true;
        for (std::size_t i = 0; i < parameters.size(); ++i)
            same = same && std::fabs (values[i] - expected[i]) < 1.0e-6;
        checks.expect (same, label + "applied, values" + describe (values) + " for" + describe (expected));
    }

    // Leaves the instance in the moved state after the last case.
    restoreState (component, controller, moved);
}
