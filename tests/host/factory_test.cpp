// Opens the module the way a VST3 host does before any framework is
// involved: dlopen, ModuleEntry, GetPluginFactory, then the factory's own
// answers through the SDK's interfaces.
#include "HostedPlugin.h"

#include "../../processor/PluginCompatibility.h"

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <public.sdk/source/common/memorystream.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <array>
#include <cstdint>
#include <limits>
#include <string>

namespace Steinberg
{
// Defines the storage for the interface ID that the included header only declares, so that
// `IPluginCompatibility::iid` links when it is passed to createInstance further down.
DEF_CLASS_IID (IPluginCompatibility)
}

namespace
{
using Steinberg::IPluginFactory;
using Steinberg::IPluginFactory2;
using Steinberg::IPluginFactory3;

// A class ID as this platform's SDK lays it out: the four words big-endian
// (Windows uses the COM layout instead, with words 1 and 2 byte-swapped).
std::array<std::uint8_t, 16> classId (std::uint32_t w1, std::uint32_t w2, std::uint32_t w3, std::uint32_t w4)
{
    // Zero-initialised, although the loop below writes all 16 bytes.
    std::array<std::uint8_t, 16> bytes {};
    const std::uint32_t words[] = { w1, w2, w3, w4 };

    // Byte i takes word i / 4, shifted so the highest byte comes first. For example, with w2 =
    // 0x9182FAEB, bytes 4 to 7 become 0x91, 0x82, 0xFA and 0xEB.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t> (words[i / 4] >> (8 * (3 - i % 4)));

    return bytes;
}

// Copies the SDK's `char` array into unsigned bytes, so that two IDs compare as arrays and a
// failure prints readable values.
std::array<std::uint8_t, 16> bytesOf (const Steinberg::TUID id)
{
    std::array<std::uint8_t, 16> bytes {};

    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t> (id[i]);

    return bytes;
}

// Packs four characters into a word with the first character in the top byte. `fourCC ("QoRn")`
// has 'Q' in bits 24 to 31, so classId places the letters in reading order.
constexpr std::uint32_t fourCC (const char (&code)[5])
{
    return (std::uint32_t (std::uint8_t (code[0])) << 24) | (std::uint32_t (std::uint8_t (code[1])) << 16)
         | (std::uint32_t (std::uint8_t (code[2])) << 8) | std::uint32_t (std::uint8_t (code[3]));
}

// Returns the interface with the reference that queryInterface adds, or null when the object
// refuses. The caller must release a non-null result.
template <typename Interface>
Interface* query (Steinberg::FUnknown& object)
{
    void* result = nullptr;

    if (object.queryInterface (Interface::iid, &result) != Steinberg::kResultOk)
        return nullptr;

    return static_cast<Interface*> (result);
}

class ModuleFactory : public ::testing::Test
{
protected:
    // A failed ASSERT returns from SetUp early, but gtest still runs TearDown. Each resource is
    // therefore recorded as soon as it exists, so TearDown undoes only what was done.
    void SetUp() override
    {
        // The module is loaded from its own bundle path, not through any framework loader, so each
        // test sees only the module's exports.
        const auto library = quorin::host::bundleFile().getChildFile ("Contents/x86_64-linux/Quorin FX.so");
        ASSERT_TRUE (library.existsAsFile()) << library.getFullPathName();

        handle = dlopen (library.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE (handle, nullptr) << dlerror();

        // All three exports are looked up before ModuleEntry runs, so that a missing export fails
        // before the module is entered.
        auto* moduleEntry = reinterpret_cast<bool (*) (void*)> (dlsym (handle, "ModuleEntry"));
        moduleExit = reinterpret_cast<bool (*)()> (dlsym (handle, "ModuleExit"));
        getFactory = reinterpret_cast<IPluginFactory* (*) ()> (dlsym (handle, "GetPluginFactory"));
        ASSERT_NE (moduleEntry, nullptr);
        ASSERT_NE (moduleExit, nullptr);
        ASSERT_NE (getFactory, nullptr);

        ASSERT_TRUE (moduleEntry (handle));
        // Set only after ModuleEntry succeeds, so ModuleExit is called only for a module that was
        // entered.
        entered = true;

        factory = getFactory();
        ASSERT_NE (factory, nullptr);
    }

    // The order matters. The factory's release and ModuleExit run code inside the library, so both
    // must happen before dlclose unmaps it.
    void TearDown() override
    {
        if (factory != nullptr)
            factory->release();

        if (entered)
        {
            EXPECT_TRUE (moduleExit());
        }

        if (handle != nullptr)
            dlclose (handle);
    }

    void* handle = nullptr;
    bool (*moduleExit)() = nullptr;
    // Kept so that tests can ask the module for further factories after SetUp.
    IPluginFactory* (*getFactory)() = nullptr;
    bool entered = false;
    // Holds the reference from SetUp's GetPluginFactory call, which TearDown gives back.
    // Interfaces that a test queries from it are released by that test.
    IPluginFactory* factory = nullptr;
};

TEST_F (ModuleFactory, FactoryInfo)
{
    Steinberg::PFactoryInfo info {};
    ASSERT_EQ (factory->getFactoryInfo (&info), Steinberg::kResultOk);

    EXPECT_STREQ (info.vendor, "Quorin");
    EXPECT_STREQ (info.url, "");
    EXPECT_STREQ (info.email, "");
    EXPECT_EQ (info.flags, 16); // Unicode only
}

TEST_F (ModuleFactory, ClassesWithTheirIdentity)
{
    const auto manufacturer = fourCC ("QoRn");
    const auto plugin = fourCC ("QrFx");

    struct Expected
    {
        const char* category;
        const char* subCategories;
        std::array<std::uint8_t, 16> id;
    };

    const Expected expected[] = {
        { "Audio Module Class",         "Fx|Tools", classId (0xABCDEF01, 0x9182FAEB, manufacturer, plugin) },
        { "Component Controller Class", "Fx|Tools", classId (0xABCDEF01, 0x1234ABCD, manufacturer, plugin) },
        { "Plugin Compatibility Class", "",         classId (0xABCDEF01, 0xC0DEF00D, manufacturer, plugin) },
    };

    // Checked first so that `expected[index]` in the loop below stays in range.
    ASSERT_EQ (factory->countClasses(), static_cast<Steinberg::int32> (std::size (expected)));

    auto* factory2 = query<IPluginFactory2> (*factory);
    auto* factory3 = query<IPluginFactory3> (*factory);
    ASSERT_NE (factory2, nullptr);
    ASSERT_NE (factory3, nullptr);

    // The class order is part of the contract: index 0 is the processor, 1 the controller and 2
    // the compatibility class.
    for (Steinberg::int32 index = 0; index < factory->countClasses(); ++index)
    {
        const auto& want = expected[index];
        SCOPED_TRACE (want.category);

        Steinberg::PClassInfo info {};
        ASSERT_EQ (factory->getClassInfo (index, &info), Steinberg::kResultOk);
        EXPECT_STREQ (info.category, want.category);
        EXPECT_STREQ (info.name, "Quorin FX");
        // 0x7FFFFFFF is the SDK's value for an unlimited number of instances.
        EXPECT_EQ (info.cardinality, 0x7FFFFFFF);
        EXPECT_EQ (bytesOf (info.cid), want.id);

        Steinberg::PClassInfo2 info2 {};
        ASSERT_EQ (factory2->getClassInfo2 (index, &info2), Steinberg::kResultOk);
        EXPECT_STREQ (info2.category, want.category);
        EXPECT_STREQ (info2.name, "Quorin FX");
        EXPECT_STREQ (info2.subCategories, want.subCategories);
        EXPECT_STREQ (info2.vendor, "Quorin");
        EXPECT_STREQ (info2.version, "1.0.0");
        EXPECT_STREQ (info2.sdkVersion, "VST 3.7.2");
        EXPECT_EQ (info2.classFlags, 0u);
        EXPECT_EQ (info2.cardinality, 0x7FFFFFFF);
        EXPECT_EQ (bytesOf (info2.cid), want.id);

        Steinberg::PClassInfoW infoW {};
        ASSERT_EQ (factory3->getClassInfoUnicode (index, &infoW), Steinberg::kResultOk);
        // In the Unicode info, category and subCategories stay 8-bit strings while the other text
        // fields are UTF-16. That is why some fields use STREQ and others a u16string comparison.
        EXPECT_STREQ (infoW.category, want.category);
        EXPECT_EQ (std::u16string (infoW.name), u"Quorin FX");
        EXPECT_STREQ (infoW.subCategories, want.subCategories);
        EXPECT_EQ (std::u16string (infoW.vendor), u"Quorin");
        EXPECT_EQ (std::u16string (infoW.version), u"1.0.0");
        EXPECT_EQ (std::u16string (infoW.sdkVersion), u"VST 3.7.2");
        EXPECT_EQ (infoW.classFlags, 0u);
        EXPECT_EQ (infoW.cardinality, 0x7FFFFFFF);
        EXPECT_EQ (bytesOf (infoW.cid), want.id);
    }

    // Gives back the references that query added at the top of the test.
    factory3->release();
    factory2->release();
}

// The first words of the IDs as they land on disk here, written out rather
// than derived, so that a fault shared by the helper and the module shows.
TEST_F (ModuleFactory, ClassIdBytes)
{
    // Bytes 8 to 15 are the ASCII codes of the two four-character codes, manufacturer first.
    const std::array<std::uint8_t, 16> expected[] = {
        { 0xAB, 0xCD, 0xEF, 0x01, 0x91, 0x82, 0xFA, 0xEB, 'Q', 'o', 'R', 'n', 'Q', 'r', 'F', 'x' },
        { 0xAB, 0xCD, 0xEF, 0x01, 0x12, 0x34, 0xAB, 0xCD, 'Q', 'o', 'R', 'n', 'Q', 'r', 'F', 'x' },
        { 0xAB, 0xCD, 0xEF, 0x01, 0xC0, 0xDE, 0xF0, 0x0D, 'Q', 'o', 'R', 'n', 'Q', 'r', 'F', 'x' },
    };

    ASSERT_EQ (factory->countClasses(), static_cast<Steinberg::int32> (std::size (expected)));

    for (Steinberg::int32 index = 0; index < factory->countClasses(); ++index)
    {
        Steinberg::PClassInfo info {};
        ASSERT_EQ (factory->getClassInfo (index, &info), Steinberg::kResultOk) << "class " << index;
        EXPECT_EQ (bytesOf (info.cid), expected[index]) << "class " << index;
    }
}

// Every class can be created from its ID with its own interface, as a host
// does next.
TEST_F (ModuleFactory, CreatesEachClass)
{
    // Listed in the class order, so each class is asked for the interface that its category
    // implies.
    const Steinberg::FUID* interfaces[] = { &Steinberg::Vst::IComponent::iid,
                                            &Steinberg::Vst::IEditController::iid,
                                            &Steinberg::IPluginCompatibility::iid };
    ASSERT_EQ (factory->countClasses(), static_cast<Steinberg::int32> (std::size (interfaces)));

    for (Steinberg::int32 index = 0; index < factory->countClasses(); ++index)
    {
        Steinberg::PClassInfo info {};
        ASSERT_EQ (factory->getClassInfo (index, &info), Steinberg::kResultOk);

        void* object = nullptr;
        ASSERT_EQ (factory->createInstance (info.cid, *interfaces[index], &object), Steinberg::kResultOk) << info.category;
        ASSERT_NE (object, nullptr);
        // Every SDK interface derives from FUnknown, so the returned pointer can be released
        // through it whatever was requested.
        static_cast<Steinberg::FUnknown*> (object)->release();
    }
}

// A host reads the compatibility class's JSON to learn which older plug-ins
// this one replaces: none, so an empty array.
TEST_F (ModuleFactory, CompatibilityListsNoReplacedClasses)
{
    // The count is pinned because index 2 is assumed to be the compatibility class.
    ASSERT_EQ (factory->countClasses(), 3);
    Steinberg::PClassInfo info {};
    ASSERT_EQ (factory->getClassInfo (2, &info), Steinberg::kResultOk);

    void* object = nullptr;
    ASSERT_EQ (factory->createInstance (info.cid, Steinberg::IPluginCompatibility::iid, &object), Steinberg::kResultOk);
    ASSERT_NE (object, nullptr);
    auto* compatibility = static_cast<Steinberg::IPluginCompatibility*> (object);

    Steinberg::MemoryStream stream;
    EXPECT_EQ (compatibility->getCompatibilityJSON (&stream), Steinberg::kResultOk);
    // A count of 0 shows that the test held the only reference. The MemoryStream owns the written
    // bytes, so they outlive the object.
    EXPECT_EQ (compatibility->release(), 0u);

    const auto* bytes = stream.getData();
    const auto size = static_cast<size_t> (stream.getSize());
    ASSERT_GT (size, 0u);
    // Checked before conversion, so that invalid UTF-8 fails here rather than as a confusing JSON
    // error.
    ASSERT_TRUE (juce::CharPointer_UTF8::isValidString (bytes, static_cast<int> (size)));

    const auto text = juce::String::fromUTF8 (bytes, static_cast<int> (size));
    juce::var parsed;
    ASSERT_TRUE (juce::JSON::parse (text, parsed).wasOk()) << text;
    ASSERT_TRUE (parsed.isArray()) << text;
    // An array with no entries: no older classes are replaced.
    EXPECT_EQ (parsed.size(), 0) << text;
}

// Hosts loop up to the count, but one that asks past the list must get a
// refusal, not memory from outside it.
TEST_F (ModuleFactory, RefusesClassIndexOutsideTheList)
{
    auto* factory2 = query<IPluginFactory2> (*factory);
    auto* factory3 = query<IPluginFactory3> (*factory);
    ASSERT_NE (factory2, nullptr);
    ASSERT_NE (factory3, nullptr);

    // The list covers the first index past the end, a negative index, a far index and both
    // extremes of int32. The range check must hold on both sides and must not rely on arithmetic
    // that could wrap.
    const Steinberg::int32 indices[] = { -1, factory->countClasses(), 1000, std::numeric_limits<Steinberg::int32>::max(),
                                         std::numeric_limits<Steinberg::int32>::min() };

    for (const auto index : indices)
    {
        SCOPED_TRACE (index);

        Steinberg::PClassInfo info {};
        // All three info calls are probed, because each factory interface could check the index
        // separately.
        EXPECT_EQ (factory->getClassInfo (index, &info), Steinberg::kInvalidArgument);

        Steinberg::PClassInfo2 info2 {};
        EXPECT_EQ (factory2->getClassInfo2 (index, &info2), Steinberg::kInvalidArgument);

        Steinberg::PClassInfoW infoW {};
        EXPECT_EQ (factory3->getClassInfoUnicode (index, &infoW), Steinberg::kInvalidArgument);
    }

    factory3->release();
    factory2->release();
}

// Each call hands the host a factory of its own: releasing one must leave the
// others whole.
TEST_F (ModuleFactory, NewFactoryPerCall)
{
    // The fixture's factory is still held, so these calls show that a second request does not hand
    // back the live object.
    auto* first = getFactory();
    auto* second = getFactory();
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);
    EXPECT_NE (first, second);
    EXPECT_NE (first, factory);
    EXPECT_NE (second, factory);

    for (auto* each : { first, second })
    {
        Steinberg::PFactoryInfo info {};
        EXPECT_EQ (each->getFactoryInfo (&info), Steinberg::kResultOk);
        EXPECT_STREQ (info.vendor, "Quorin");
        EXPECT_EQ (each->countClasses(), 3);
    }

    // A count of 0 means this release destroyed the first factory. The calls on `second` that
    // follow check that they share nothing that went with it.
    EXPECT_EQ (first->release(), 0u);

    Steinberg::PClassInfo info {};
    ASSERT_EQ (second->getClassInfo (0, &info), Steinberg::kResultOk);
    EXPECT_STREQ (info.category, "Audio Module Class");

    void* object = nullptr;
    // Creating an instance exercises more of the factory than info lookups, after its sibling is
    // gone.
    ASSERT_EQ (second->createInstance (info.cid, Steinberg::Vst::IComponent::iid, &object), Steinberg::kResultOk);
    ASSERT_NE (object, nullptr);
    static_cast<Steinberg::FUnknown*> (object)->release();

    // The second factory also ends at 0, so neither factory kept a reference to the other.
    EXPECT_EQ (second->release(), 0u);
}
} // namespace
