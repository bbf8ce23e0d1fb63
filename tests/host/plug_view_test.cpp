// The editor view as a DAW drives it through the SDK's interfaces: sizes and
// scale factors a host may send to the fixed-size view, and views that live
// on while the instance behind them ends or while another view of the same
// instance opens. The AddressSanitizer build shows any use of freed memory.
#include "PlugViewHost.h"

#include <pluginterfaces/gui/iplugviewcontentscalesupport.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quorin::host;
using Steinberg::IPlugView;
using Steinberg::IPlugViewContentScaleSupport;
using Steinberg::kResultFalse;
using Steinberg::kResultTrue;
using Steinberg::ViewRect;

namespace
{
constexpr int editorWidth = 860, editorHeight = 660;
constexpr int intMin = std::numeric_limits<int>::min(), intMax = std::numeric_limits<int>::max();

bool haveDisplay() { return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty(); }

juce::Point<int> scaledEditorSize (double scale)
{
    return { juce::roundToInt (editorWidth * scale), juce::roundToInt (editorHeight * scale) };
}

class PlugView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! haveDisplay())
            GTEST_SKIP() << "no X display; run under xvfb-run";

        ASSERT_NE (instance.controller(), nullptr);
    }

    // A view of the instance, embedded in the given window and shown for a moment.
    Steinberg::IPtr<IPlugView> openView (ViewWindow& window)
    {
        auto view = instance.createView();

        if (view == nullptr)
        {
            ADD_FAILURE() << "the controller made no view";
            return {};
        }

        EXPECT_EQ (window.attach (*view), kResultTrue);
        runMessageLoop (100);
        return view;
    }

    RawModule module;
    RawInstance instance { module };
};
} // namespace

// The editor has one size. A host that offers another through onSize is
// refused and the view keeps its size; its own size, wherever the host puts
// it, is accepted. Asked to check a size, the view answers with its own.
TEST_F (PlugView, FixedSizeViewKeepsItsSize)
{
    ViewWindow window;
    const auto view = openView (window);
    ASSERT_NE (view, nullptr);
    EXPECT_EQ (view->canResize(), kResultFalse);
    ASSERT_EQ (viewSize (*view), juce::Point<int> (editorWidth, editorHeight));

    struct Case
    {
        const char* label;
        ViewRect rect;
        Steinberg::tresult expected;
    };

    const Case cases[] = {
        { "its own size",                   { 0, 0, editorWidth, editorHeight },           kResultTrue },
        { "its own size, placed elsewhere", { 300, 200, 300 + editorWidth, 200 + editorHeight }, kResultTrue },
        { "40000 x 40000",                  { 0, 0, 40000, 40000 },                        kResultFalse },
        { "one pixel wider",                { 0, 0, editorWidth + 1, editorHeight },       kResultFalse },
        { "1 x 1",                          { 0, 0, 1, 1 },                                kResultFalse },
        { "empty",                          { 0, 0, 0, 0 },                                kResultFalse },
        { "inside out",                     { editorWidth, editorHeight, 0, 0 },           kResultFalse },
        { "the whole int range",            { intMin, intMin, intMax, intMax },            kResultFalse },
        { "its own size at the far edge",   { intMax - 9, intMax - 9, intMin + 850, intMin + 650 }, kResultFalse },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        auto rect = c.rect;
        EXPECT_EQ (view->onSize (&rect), c.expected);
        runMessageLoop (50);
        EXPECT_EQ (viewSize (*view), juce::Point<int> (editorWidth, editorHeight));

        rect = c.rect;
        EXPECT_EQ (view->checkSizeConstraint (&rect), kResultTrue);
        EXPECT_EQ (juce::Point<Steinberg::int64> (Steinberg::int64 { rect.right } - rect.left,
                                                  Steinberg::int64 { rect.bottom } - rect.top),
                   juce::Point<Steinberg::int64> (editorWidth, editorHeight));
    }

    window.detach();
}

// A host's content scale factor sizes the editor; one that is not a finite,
// sane factor is refused and the view keeps its size at the last good one,
// where the host's onSize with that size is still accepted.
TEST_F (PlugView, ScaleFactorsOutsideASaneRangeAreIgnored)
{
    ViewWindow window;
    const auto view = openView (window);
    ASSERT_NE (view, nullptr);
    const Steinberg::FUnknownPtr<IPlugViewContentScaleSupport> scaling (view.get());
    ASSERT_NE (scaling, nullptr);

    for (const double good : { 1.0, 1.25, 2.0, 1.0 })
    {
        SCOPED_TRACE (testing::Message() << "scale " << good);
        EXPECT_EQ (scaling->setContentScaleFactor (static_cast<float> (good)), kResultTrue);
        runMessageLoop (50);
        EXPECT_EQ (viewSize (*view), scaledEditorSize (good));
    }

    constexpr float inf = std::numeric_limits<float>::infinity();

    for (const float bad : { 0.0f, -0.0f, -1.0f, inf, -inf, std::numeric_limits<float>::quiet_NaN(), 0.1f,
                             1.0e-30f, std::numeric_limits<float>::denorm_min(), 1000.0f, 1.0e30f,
                             std::numeric_limits<float>::max() })
    {
        SCOPED_TRACE (testing::Message() << "scale " << bad);
        ASSERT_EQ (scaling->setContentScaleFactor (1.5f), kResultTrue);
        EXPECT_EQ (scaling->setContentScaleFactor (bad), kResultFalse);
        runMessageLoop (50);
        const auto size = scaledEditorSize (1.5);
        EXPECT_EQ (viewSize (*view), size);

        ViewRect rect { 0, 0, size.x, size.y };
        EXPECT_EQ (view->onSize (&rect), kResultTrue);
    }

    window.detach();
}

// A DAW may end the instance while a view of it is still open and its run
// loop keeps running: the editor lives on with what it reads until the view
// goes, and the view closes cleanly afterwards.
TEST_F (PlugView, ViewOutlivesItsInstance)
{
    struct Case
    {
        const char* label;
        RawInstance::EndOrder order;
        bool terminate;
    };

    const Case cases[] = {
        { "controller, then component, each terminated", RawInstance::EndOrder::controllerFirst, true },
        { "component, then controller, each terminated", RawInstance::EndOrder::componentFirst, true },
        { "released without terminate",                  RawInstance::EndOrder::componentFirst, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        RawInstance ending { module };
        ASSERT_NE (ending.controller(), nullptr);
        auto view = ending.createView();
        ASSERT_NE (view, nullptr);

        {
            ViewWindow window;
            ASSERT_EQ (window.attach (*view), kResultTrue);
            runMessageLoop (100);

            ending.end (c.order, c.terminate);

            // The editor's and the orb's timers tick on.
            runMessageLoop (300);
            EXPECT_EQ (viewSize (*view), juce::Point<int> (editorWidth, editorHeight));
        }

        view = nullptr;
        runMessageLoop (50);
    }
}

// The instance keeps one editor at a time. A view that was taken out of its
// window and is attached again while another view shows the editor must not
// take that editor as its own (two owners would each delete it); it is
// refused, and attached again once the other view has gone it makes its own.
TEST_F (PlugView, RemovedViewDoesNotTakeAnotherViewsEditor)
{
    for (const bool firstClosesFirst : { true, false })
    {
        SCOPED_TRACE (firstClosesFirst ? "the refused view closes first" : "the open view closes first");
        ViewWindow firstWindow, secondWindow;
        auto first = openView (firstWindow);
        ASSERT_NE (first, nullptr);
        firstWindow.detach();

        auto second = openView (secondWindow);
        ASSERT_NE (second, nullptr);

        EXPECT_EQ (firstWindow.attach (*first), kResultFalse);
        runMessageLoop (100);
        EXPECT_EQ (viewSize (*second), juce::Point<int> (editorWidth, editorHeight));

        if (firstClosesFirst)
        {
            firstWindow.detach();
            first = nullptr;
            runMessageLoop (50);
            EXPECT_EQ (viewSize (*second), juce::Point<int> (editorWidth, editorHeight));
            secondWindow.detach();
            second = nullptr;
        }
        else
        {
            secondWindow.detach();
            second = nullptr;
            runMessageLoop (50);

            EXPECT_EQ (firstWindow.attach (*first), kResultTrue);
            runMessageLoop (100);
            EXPECT_EQ (viewSize (*first), juce::Point<int> (editorWidth, editorHeight));
            firstWindow.detach();
            first = nullptr;
        }

        runMessageLoop (50);
    }
}
