// A component the program loads into its own LibreOffice: it runs a list of late-bound
// calls and property sets there, in the office's process, so that a sheet writer's
// thousands of small steps cost one round trip over the pipe instead of one each.
//
// The calls go through the same Invocation service the program uses for each call one by
// one, so a batch does exactly what the same calls made singly would do; a property of
// the object's own property set is set or read there straight, as that service itself
// would, without an adapter made for the object.
//
// Arguments of XJob::execute:
//   "Objects": sequence<any>  the objects the calls start from
//   "Calls":   sequence<any>, each a sequence<any> { long target, long kind, string name,
//              sequence<any> arguments }; target >= 0 is the result of that earlier call,
//              target < 0 is Objects[-target - 1]; kind 0 calls the method, 1 sets the
//              property to arguments[0], 2 sets the properties named in arguments[0]
//              (a sequence of strings) to the values in arguments[1] at once, each value
//              converted to its property's type first, as the Invocation service does
//              for a single property, 3 reads the property, 4 sets the property of
//              each element at the indexes in arguments[0] (a sequence of longs, each
//              element as getByIndex gives it) to arguments[1]; kind + 8 sends the
//              step's result back.
// The answer is a sequence<any> with the results sent back at their steps' places (void
// elsewhere).
// Names are taken as a single late-bound call takes them: in any letter case, a method
// name without arguments may read a property and a property name may call its method.
// A call that fails ends the batch: the office's exception comes back wrapped, its
// message the name of the failed call, its target exception the office's own.
#include <cppuhelper/exc_hlp.hxx>
#include <cppuhelper/implbase2.hxx>
#include <cppuhelper/supportsservice.hxx>
#include <rtl/ustring.hxx>

#include <com/sun/star/beans/NamedValue.hpp>
#include <com/sun/star/beans/XExactName.hpp>
#include <com/sun/star/beans/XMultiPropertySet.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/beans/XPropertySetInfo.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/lang/IllegalArgumentException.hpp>
#include <com/sun/star/lang/WrappedTargetException.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/lang/XSingleServiceFactory.hpp>
#include <com/sun/star/script/Converter.hpp>
#include <com/sun/star/script/XInvocation.hpp>
#include <com/sun/star/script/XTypeConverter.hpp>
#include <com/sun/star/task/XJob.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

#include <algorithm>
#include <vector>

using namespace css;
using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using rtl::OUString;

namespace
{

constexpr char ImplementationName[] = "org.tabel.CallBatch";

class TCallBatch : public cppu::WeakImplHelper2<task::XJob, lang::XServiceInfo>
{
  public:
    explicit TCallBatch(const Reference<uno::XComponentContext>& context) : m_context(context) {}

    Any SAL_CALL execute(const Sequence<beans::NamedValue>& arguments) override
    {
        Sequence<Any> objects, calls;
        for (const beans::NamedValue& a : arguments) {
            if (a.Name == "Objects")
                a.Value >>= objects;
            else if (a.Name == "Calls")
                a.Value >>= calls;
        }
        // The Invocation service is made once for the component, not for each batch.
        if (!m_invocations.is())
            m_invocations.set(m_context->getServiceManager()->createInstanceWithContext(
                                  "com.sun.star.script.Invocation", m_context),
                              uno::UNO_QUERY_THROW);
        const Reference<lang::XSingleServiceFactory>& invocations = m_invocations;
        // Each result keeps its adapter, made when a later call first starts from it.
        std::vector<Any> results(calls.getLength());
        std::vector<Reference<script::XInvocation>> adapters(calls.getLength());
        std::vector<Reference<script::XInvocation>> objectAdapters(objects.getLength());
        Sequence<Any> answer(calls.getLength());
        for (sal_Int32 i = 0; i < calls.getLength(); ++i) {
            Sequence<Any> call;
            sal_Int32 target = 0, kind = 0;
            OUString name;
            Sequence<Any> params;
            if (!(calls[i] >>= call) || call.getLength() != 4 || !(call[0] >>= target) ||
                !(call[1] >>= kind) || !(call[2] >>= name) || !(call[3] >>= params) || target >= i ||
                -target - 1 >= objects.getLength())
                throw lang::IllegalArgumentException("malformed call " + OUString::number(i), Self(), 1);
            const bool sendBack = (kind & 8) != 0;
            kind &= 7;
            Reference<script::XInvocation>& made =
                target >= 0 ? adapters[target] : objectAdapters[-target - 1];
            const Any& object = target >= 0 ? results[target] : objects[-target - 1];
            // The adapter is made only when a step needs it: a property of the object's own
            // property set is set and read straight, as the adapter itself would.
            const auto adapterOf = [&]() -> const Reference<script::XInvocation>& {
                if (!made.is())
                    made = Adapter(invocations, object);
                return made;
            };
            try {
                if (kind == 2) {
                    SetProperties(object, adapterOf, params);
                } else if (kind == 4) {
                    SetEach(object, invocations, name, params);
                } else if (kind == 1 && params.getLength() == 1 && SetDirectly(object, name, params[0])) {
                    // set in the object's property set
                } else if (kind == 3 && GetDirectly(object, name, results[i])) {
                    // read from the object's property set
                } else if (kind == 3) {
                    const Reference<script::XInvocation>& adapter = adapterOf();
                    if (adapter->hasProperty(name)) {
                        results[i] = adapter->getValue(name);
                    } else {
                        const OUString exact = ExactName(adapter, name);
                        if (!adapter->hasProperty(exact) && adapter->hasMethod(exact))
                            results[i] = Invoke(adapter, exact, {});
                        else
                            results[i] = adapter->getValue(exact);
                    }
                } else if (kind == 1) {
                    if (params.getLength() != 1)
                        throw lang::IllegalArgumentException("one value expected", Self(), 1);
                    const Reference<script::XInvocation>& adapter = adapterOf();
                    adapter->setValue(adapter->hasProperty(name) ? name : ExactName(adapter, name),
                                      params[0]);
                } else if (adapterOf()->hasMethod(name)) {
                    results[i] = Invoke(adapterOf(), name, params);
                } else {
                    const Reference<script::XInvocation>& adapter = adapterOf();
                    const OUString exact = ExactName(adapter, name);
                    if (adapter->hasMethod(exact))
                        results[i] = Invoke(adapter, exact, params);
                    else if (!params.hasElements() && adapter->hasProperty(exact))
                        results[i] = adapter->getValue(exact);
                    else
                        throw lang::WrappedTargetException(
                            name, Self(),
                            Any(lang::IllegalArgumentException("no method " + name, Self(), 0)));
                }
            } catch (const uno::RuntimeException&) {
                throw; // the bridge or the office itself failing
            } catch (const uno::Exception&) {
                throw lang::WrappedTargetException(name, Self(), cppu::getCaughtException());
            }
            if (sendBack)
                answer.getArray()[i] = results[i];
        }
        return Any(answer);
    }

    OUString SAL_CALL getImplementationName() override { return ImplementationName; }
    sal_Bool SAL_CALL supportsService(const OUString& name) override
    {
        return cppu::supportsService(this, name);
    }
    Sequence<OUString> SAL_CALL getSupportedServiceNames() override
    {
        const OUString name(ImplementationName);
        return Sequence<OUString>(&name, 1);
    }

  private:
    static Any Invoke(const Reference<script::XInvocation>& adapter, const OUString& name,
                      const Sequence<Any>& params)
    {
        Sequence<sal_Int16> outIndex;
        Sequence<Any> outParams;
        return adapter->invoke(name, params, outIndex, outParams);
    }

    // The member's name as the object spells it (the name itself when it has none such).
    static OUString ExactName(const Reference<script::XInvocation>& adapter, const OUString& name)
    {
        const Reference<beans::XExactName> exact(adapter, uno::UNO_QUERY);
        const OUString found = exact.is() ? exact->getExactName(name) : OUString();
        return found.isEmpty() ? name : found;
    }

    // The property of that exact name in the object's property set, set to the value
    // converted to its type; false (nothing done) when the set has no such property.
    bool SetDirectly(const Any& object, const OUString& name, const Any& value)
    {
        Reference<beans::XPropertySetInfo> info;
        const Reference<beans::XPropertySet> properties = PropertySetWith(object, name, &info);
        if (!properties.is())
            return false;
        const uno::Type type = info->getPropertyByName(name).Type;
        if (type.getTypeClass() != uno::TypeClass_ANY && value.getValueType() != type)
            properties->setPropertyValue(name, Converter()->convertTo(value, type));
        else
            properties->setPropertyValue(name, value);
        return true;
    }

    bool GetDirectly(const Any& object, const OUString& name, Any& value)
    {
        Reference<beans::XPropertySetInfo> info;
        const Reference<beans::XPropertySet> properties = PropertySetWith(object, name, &info);
        if (!properties.is())
            return false;
        value = properties->getPropertyValue(name);
        return true;
    }

    // The object's property set when it has a property of that exact name (with the set's
    // description in `info`), else none.
    static Reference<beans::XPropertySet> PropertySetWith(const Any& object, const OUString& name,
                                                          Reference<beans::XPropertySetInfo>* info)
    {
        const Reference<beans::XPropertySet> properties(object, uno::UNO_QUERY);
        if (!properties.is())
            return {};
        *info = properties->getPropertySetInfo();
        if (!info->is() || !(*info)->hasPropertyByName(name))
            return {};
        return properties;
    }

    const Reference<script::XTypeConverter>& Converter()
    {
        if (!m_converter.is())
            m_converter = script::Converter::create(m_context);
        return m_converter;
    }

    template <class TAdapterOf>
    void SetProperties(const Any& object, const TAdapterOf& adapterOf, const Sequence<Any>& params)
    {
        Sequence<Any> names, values;
        if (params.getLength() != 2 || !(params[0] >>= names) || !(params[1] >>= values) ||
            names.getLength() != values.getLength())
            throw lang::IllegalArgumentException("names and values expected", Self(), 1);
        Reference<beans::XMultiPropertySet> properties(object, uno::UNO_QUERY_THROW);
        const Reference<beans::XPropertySetInfo> info = properties->getPropertySetInfo();
        // A property set takes its names sorted.
        std::vector<std::pair<OUString, Any>> sorted;
        for (sal_Int32 k = 0; k < names.getLength(); ++k) {
            OUString name;
            if (!(names[k] >>= name))
                throw lang::IllegalArgumentException("a name expected", Self(), 1);
            if (!info->hasPropertyByName(name))
                name = ExactName(adapterOf(), name);
            Any value = values[k];
            const uno::Type type = info->getPropertyByName(name).Type;
            if (type.getTypeClass() != uno::TypeClass_ANY && value.getValueType() != type)
                value = Converter()->convertTo(value, type);
            sorted.emplace_back(name, value);
        }
        std::sort(sorted.begin(), sorted.end(),
                  [](const auto& a, const auto& b) { return a.first.compareTo(b.first) < 0; });
        Sequence<OUString> sortedNames(sal_Int32(sorted.size()));
        Sequence<Any> sortedValues(sal_Int32(sorted.size()));
        for (size_t k = 0; k < sorted.size(); ++k) {
            sortedNames.getArray()[k] = sorted[k].first;
            sortedValues.getArray()[k] = sorted[k].second;
        }
        properties->setPropertyValues(sortedNames, sortedValues);
    }

    // Each element is set as a step of its own would set it, and let go before the next.
    void SetEach(const Any& object, const Reference<lang::XSingleServiceFactory>& invocations,
                 const OUString& name, const Sequence<Any>& params)
    {
        Sequence<Any> indexes;
        if (params.getLength() != 2 || !(params[0] >>= indexes))
            throw lang::IllegalArgumentException("indexes and a value expected", Self(), 1);
        const Reference<container::XIndexAccess> elements(object, uno::UNO_QUERY_THROW);
        for (const Any& at : indexes) {
            sal_Int32 index = 0;
            if (!(at >>= index))
                throw lang::IllegalArgumentException("an index expected", Self(), 1);
            const Any element = elements->getByIndex(index);
            if (!SetDirectly(element, name, params[1])) {
                const Reference<script::XInvocation> adapter = Adapter(invocations, element);
                adapter->setValue(adapter->hasProperty(name) ? name : ExactName(adapter, name), params[1]);
            }
        }
    }

    static Reference<script::XInvocation> Adapter(const Reference<lang::XSingleServiceFactory>& invocations,
                                                  const Any& object)
    {
        // XSingleServiceFactory is marked deprecated, yet it is the Invocation service's
        // own interface.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        return Reference<script::XInvocation>(
            invocations->createInstanceWithArguments(Sequence<Any>(&object, 1)), uno::UNO_QUERY_THROW);
#pragma GCC diagnostic pop
    }
    Reference<uno::XInterface> Self()
    {
        return static_cast<cppu::OWeakObject*>(this);
    }
    Reference<uno::XComponentContext> m_context;
    Reference<lang::XSingleServiceFactory> m_invocations;
    Reference<script::XTypeConverter> m_converter;
};

} // namespace

extern "C" SAL_DLLPUBLIC_EXPORT uno::XInterface*
org_tabel_CallBatch_get_implementation(uno::XComponentContext* context, const Sequence<Any>&)
{
    return cppu::acquire(new TCallBatch(context));
}
