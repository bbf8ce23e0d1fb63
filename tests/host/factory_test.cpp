// Opens the module the way a VST3 host does before any framework is
// involved: dlopen, ModuleEntry, GetPluginFactory, then the factory's own
// answers through the SDK's interfaces.
#include "HostedPlugin.h"

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <array>
#include <cstdint>
#include <string>

namespace
{
using Steinberg::IPluginFactory;
using Steinberg::IPluginFactory2;
using Steinberg::IPluginFactory3;

// A class ID as this platform's SDK lays it out: the four words big-endian
// (Windows uses the COM layout instead, with words 1 and 2 byte-swapped).
std::array<std::uint8_t, 16> classId (std::uint32_t w1, std::uint32_t w2, std::uint32_t w3, std::uint32_t w4)
{
    std::array<std::uint8_t, 16> bytes {};
    const std::uint32_t words[] = { w1, w2, w3, w4 };

    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t> (words[i / 4] >> (8 * (3 - i % 4)));

    return bytes;
}

std::array<std::uint8_t, 16> bytesOf (const Steinberg::TUID id)
{
    std::array<std::uint8_t, 16> bytes {};

    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t> (id[i]);

    return bytes;
}

constexpr std::uint32_t fourCC (const char (&code)[5])
{
    return (std::uint32_t (std::uint8_t (code[0])) << 24) | (std::uint32_t (std::uint8_t (code[1])) << 16)
         | (std::uint32_t (std::uint8_t (code[2])) << 8) | std::uint32_t (std::uint8_t (code[3]));
}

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
    void SetUp() override
    {
        const auto library = quorin::host::bundleFile().getChildFile ("Contents/x86_64-linux/Quorin FX.so");
        ASSERT_TRUE (library.existsAsFile()) << library.getFullPathName();

        handle = dlopen (library.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE (handle, nullptr) << dlerror();

        auto* moduleEntry = reinterpret_cast<bool (*) (void*)> (dlsym (handle, "ModuleEntry"));
        moduleExit = reinterpret_cast<bool (*)()> (dlsym (handle, "ModuleExit"));
        auto* getFactory = reinterpret_cast<IPluginFactory* (*) ()> (dlsym (handle, "GetPluginFactory"));
        ASSERT_NE (moduleEntry, nullptr);
        ASSERT_NE (moduleExit, nullptr);
        ASSERT_NE (getFactory, nullptr);

        ASSERT_TRUE (moduleEntry (handle));
        entered = true;

        factory = getFactory();
        ASSERT_NE (factory, nullptr);

        // This framework version hands out one shared factory per module,
        // adding a reference on each call, rather than a new one each time.
        auto* again = getFactory();
        EXPECT_EQ (again, factory);
        if (again != nullptr)
            again->release();
    }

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
    bool entered = false;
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
        std::array<std::uint8_t, 16> id;
    };

    // This framework version registers no compatibility class.
    const Expected expected[] = {
        { "Audio Module Class",         classId (0xABCDEF01, 0x9182FAEB, manufacturer, plugin) },
        { "Component Controller Class", classId (0xABCDEF01, 0x1234ABCD, manufacturer, plugin) },
    };

    ASSERT_EQ (factory->countClasses(), static_cast<Steinberg::int32> (std::size (expected)));

    auto* factory2 = query<IPluginFactory2> (*factory);
    auto* factory3 = query<IPluginFactory3> (*factory);
    ASSERT_NE (factory2, nullptr);
    ASSERT_NE (factory3, nullptr);

    for (Steinberg::int32 index = 0; index < factory->countClasses(); ++index)
    {
        const auto& want = expected[index];
        SCOPED_TRACE (want.category);

        Steinberg::PClassInfo info {};
        ASSERT_EQ (factory->getClassInfo (index, &info), Steinberg::kResultOk);
        EXPECT_STREQ (info.category, want.category);
        EXPECT_STREQ (info.name, "Quorin FX");
        EXPECT_EQ (info.cardinality, 0x7FFFFFFF);
        EXPECT_EQ (bytesOf (info.cid), want.id);

        Steinberg::PClassInfo2 info2 {};
        ASSERT_EQ (factory2->getClassInfo2 (index, &info2), Steinberg::kResultOk);
        EXPECT_STREQ (info2.category, want.category);
        EXPECT_STREQ (info2.name, "Quorin FX");
        EXPECT_STREQ (info2.subCategories, "Fx|Tools");
        EXPECT_STREQ (info2.vendor, "Quorin");
        EXPECT_STREQ (info2.version, "1.0.0");
        EXPECT_STREQ (info2.sdkVersion, "VST 3.7.2");
        EXPECT_EQ (info2.classFlags, 0u);
        EXPECT_EQ (info2.cardinality, 0x7FFFFFFF);
        EXPECT_EQ (bytesOf (info2.cid), want.id);

        Steinberg::PClassInfoW infoW {};
        ASSERT_EQ (factory3->getClassInfoUnicode (index, &infoW), Steinberg::kResultOk);
        EXPECT_STREQ (infoW.category, want.category);
        EXPECT_EQ (std::u16string (infoW.name), u"Quorin FX");
        EXPECT_STREQ (infoW.subCategories, "Fx|Tools");
        EXPECT_EQ (std::u16string (infoW.vendor), u"Quorin");
        EXPECT_EQ (std::u16string (infoW.version), u"1.0.0");
        EXPECT_EQ (std::u16string (infoW.sdkVersion), u"VST 3.7.2");
        EXPECT_EQ (bytesOf (infoW.cid), want.id);
    }

    factory3->release();
    factory2->release();
}

// The first words of the audio component's ID as they land on disk here.
TEST_F (ModuleFactory, ComponentIdBytes)
{
    Steinberg::PClassInfo info {};
    ASSERT_EQ (factory->getClassInfo (0, &info), Steinberg::kResultOk);

    const std::array<std::uint8_t, 16> expected { 0xAB, 0xCD, 0xEF, 0x01, 0x91, 0x82, 0xFA, 0xEB,
                                                  'Q',  'o',  'R',  'n',  'Q',  'r',  'F',  'x' };
    EXPECT_EQ (bytesOf (info.cid), expected);
}

// Both classes can be created from their IDs, as a host does next.
TEST_F (ModuleFactory, CreatesComponentAndController)
{
    for (Steinberg::int32 index = 0; index < factory->countClasses(); ++index)
    {
        Steinberg::PClassInfo info {};
        ASSERT_EQ (factory->getClassInfo (index, &info), Steinberg::kResultOk);

        const auto& iid = index == 0 ? Steinberg::Vst::IComponent::iid : Steinberg::Vst::IEditController::iid;
        void* object = nullptr;
        ASSERT_EQ (factory->createInstance (info.cid, iid, &object), Steinberg::kResultOk) << info.category;
        ASSERT_NE (object, nullptr);
        static_cast<Steinberg::FUnknown*> (object)->release();
    }
}
} // namespace
