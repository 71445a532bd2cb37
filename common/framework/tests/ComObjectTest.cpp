#include "common/framework/ClassFactory.h"
#include "common/framework/ComObject.h"
#include "common/framework/ComPtr.h"
#include "common/framework/Module.h"
#include "common/framework/tests/Probe.h"

#include <gtest/gtest.h>

namespace {

using pltest::NewProbe;
using pltest::Probe;

TEST(ComObjectTest, QueryInterfaceServesTheTableWithOneIdentity) {
    int destroyed = 0;
    pl::ComPtr<IPersist> persist = pl::ComPtr<IPersist>::Adopt(NewProbe(&destroyed));
    ASSERT_TRUE(persist);

    pl::ComPtr<ISupportErrorInfo> errorInfo;
    ASSERT_EQ(S_OK, persist.As(errorInfo));
    EXPECT_EQ(S_FALSE, errorInfo->InterfaceSupportsErrorInfo(IID_IPersist));  // the right vtable

    pl::ComPtr<IUnknown> fromPersist, fromErrorInfo;
    ASSERT_EQ(S_OK, persist.As(fromPersist));
    ASSERT_EQ(S_OK, errorInfo.As(fromErrorInfo));
    EXPECT_EQ(fromPersist.Get(), fromErrorInfo.Get());
    EXPECT_EQ(static_cast<IUnknown*>(persist.Get()), fromPersist.Get());  // IUnknown is the first entry

    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_NOINTERFACE, persist->QueryInterface(IID_IDispatch, &none));
    EXPECT_EQ(nullptr, none);
    EXPECT_EQ(E_POINTER, persist->QueryInterface(IID_IPersist, nullptr));
}

TEST(ComObjectTest, LastReleaseDestroysOnceAndTheModuleCountFollows) {
    const LONG before = pl::ComModule::ObjectCount();
    int destroyed = 0;
    IPersist* probe = NewProbe(&destroyed);
    ASSERT_NE(nullptr, probe);
    EXPECT_EQ(before + 1, pl::ComModule::ObjectCount());
    EXPECT_EQ(S_FALSE, pl::ComModule::CanUnloadNow());

    EXPECT_EQ(2u, probe->AddRef());
    EXPECT_EQ(1u, probe->Release());
    EXPECT_EQ(0, destroyed);
    EXPECT_EQ(0u, probe->Release());
    EXPECT_EQ(1, destroyed);
    EXPECT_EQ(before, pl::ComModule::ObjectCount());
    EXPECT_EQ(S_OK, pl::ComModule::CanUnloadNow());
}

TEST(ComObjectTest, FailedCreationReleasesTheHalfBuiltObject) {
    struct Case {
        const char* label;
        Probe::Construction construction;
        REFIID iid;
        HRESULT expected;
        int destroyed;  // a constructor that throws never had a destructor to run
    };
    const Case cases[] = {
        {"FinalConstruct fails", Probe::Construction::FinalConstructFails, IID_IPersist, E_ACCESSDENIED, 1},
        {"interface not offered", Probe::Construction::Succeeds, IID_IDispatch, E_NOINTERFACE, 1},
        {"constructor runs out of memory", Probe::Construction::ConstructorThrows, IID_IPersist, E_OUTOFMEMORY, 0},
    };
    const LONG before = pl::ComModule::ObjectCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        int destroyed = 0;
        void* object = reinterpret_cast<void*>(1);
        EXPECT_EQ(c.expected, pl::CreateComInstance<Probe>(c.iid, &object, &destroyed, c.construction));
        EXPECT_EQ(nullptr, object);
        EXPECT_EQ(c.destroyed, destroyed);
        EXPECT_EQ(before, pl::ComModule::ObjectCount());
    }
}

int g_factoryProbesDestroyed = 0;
HRESULT CreateCountedProbe(REFIID iid, void** out) {
    return pl::CreateComInstance<Probe>(iid, out, &g_factoryProbesDestroyed);
}
const pl::ClassEntry kClasses[] = {{&Probe::kProbeClassId, &CreateCountedProbe}};

TEST(ClassFactoryTest, ClassTableLookup) {
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_INVALIDARG, pl::GetClassObjectFromTable(kClasses, 1, Probe::kProbeClassId, IID_IClassFactory, nullptr));
    EXPECT_EQ(CLASS_E_CLASSNOTAVAILABLE,
              pl::GetClassObjectFromTable(kClasses, 1, CLSID_NULL, IID_IClassFactory, &object));
    EXPECT_EQ(nullptr, object);

    pl::ComPtr<IClassFactory> factory;
    ASSERT_EQ(S_OK, pl::GetClassObjectFromTable(kClasses, 1, Probe::kProbeClassId, IID_IClassFactory, factory.OutVoid()));
    pl::ComPtr<IUnknown> outer;
    ASSERT_EQ(S_OK, factory.As(outer));
    EXPECT_EQ(CLASS_E_NOAGGREGATION, factory->CreateInstance(outer.Get(), IID_IUnknown, &object));
    EXPECT_EQ(nullptr, object);

    pl::ComPtr<IPersist> created;
    ASSERT_EQ(S_OK, factory->CreateInstance(nullptr, IID_IPersist, created.OutVoid()));
    CLSID id = CLSID_NULL;
    EXPECT_EQ(S_OK, created->GetClassID(&id));
    EXPECT_TRUE(IsEqualCLSID(Probe::kProbeClassId, id));
}

TEST(ClassFactoryTest, ServerLocksAndHeldFactoriesKeepTheModuleLoaded) {
    ASSERT_EQ(S_OK, pl::ComModule::CanUnloadNow());
    pl::ComPtr<IClassFactory> factory;
    ASSERT_EQ(S_OK, pl::GetClassObjectFromTable(kClasses, 1, Probe::kProbeClassId, IID_IClassFactory, factory.OutVoid()));
    EXPECT_EQ(S_FALSE, pl::ComModule::CanUnloadNow());

    EXPECT_EQ(S_OK, factory->LockServer(TRUE));
    factory.Reset();
    EXPECT_EQ(S_FALSE, pl::ComModule::CanUnloadNow());
    ASSERT_EQ(S_OK, pl::GetClassObjectFromTable(kClasses, 1, Probe::kProbeClassId, IID_IClassFactory, factory.OutVoid()));
    EXPECT_EQ(S_OK, factory->LockServer(FALSE));
    // A client that unlocks more than it locked must not hide a live object.
    EXPECT_EQ(S_OK, factory->LockServer(FALSE));
    factory.Reset();
    EXPECT_EQ(S_OK, pl::ComModule::CanUnloadNow());

    IPersist* probe = NewProbe(nullptr);
    EXPECT_EQ(S_FALSE, pl::ComModule::CanUnloadNow());
    probe->Release();
    EXPECT_EQ(S_OK, pl::ComModule::CanUnloadNow());
}

}  // namespace
