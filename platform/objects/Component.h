#pragma once

#include <any>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Persistent.h"

using TNotifyEvent = std::function<void(TObject* Sender)>;

// A component owns the components created with it as their owner and destroys them
// with itself; a component destroyed earlier leaves its owner's list by itself.
class TComponent : public TPersistent
{
public:
    explicit TComponent(TComponent* AOwner);
    ~TComponent() override;

    TComponent* Owner() const { return FOwner; }
    const std::vector<TComponent*>& Components() const { return FComponents; }
    int ComponentCount() const { return static_cast<int>(FComponents.size()); }

    const std::string& Name() const { return FName; }
    void SetName(const std::string& Value) { FName = Value; }
    int32_t Tag() const { return FTag; }
    void SetTag(int32_t Value) { FTag = Value; }

    bool Loading() const { return FLoading; }
    bool Destroying() const { return FDestroying; }

    // Reading a form description: SetLoading(true) before the recorded values are
    // applied, Loaded() after the whole description has been read.
    void SetLoading(bool Value) { FLoading = Value; }
    virtual void Loaded();
    // Reading a form description: takes the enclosing object as the parent. A component
    // has none to take and ignores it; a control takes a windowed one and raises
    // EReadError for anything else.
    virtual void SetParentComponent(TComponent* /*Value*/) {}

    void GetPublished(TPropList& List) override;

    // Published methods and fields of a root component (a form), for the form reader.
    const std::any* MethodAddress(const std::string& Name) const;
    bool SetFieldByName(const std::string& Name, TComponent* Instance);

protected:
    // Destroys every owned component now (used by owners that must outlive their
    // components' destruction, such as the application).
    void DestroyComponents();
    void MarkDestroying() { FDestroying = true; }

    // Publishes a method under its name; events bind to it when their type is
    // std::function of the same signature.
    template <class T, class... Args>
    void PublishMethod(const std::string& Name, void (T::*Method)(Args...))
    {
        T* self = static_cast<T*>(this);
        FMethods[Name] = std::function<void(Args...)>(
            [self, Method](Args... A) { (self->*Method)(std::forward<Args>(A)...); });
    }

    // A published field is set to the component of the same name once it is created;
    // Field must be a pointer of the component's class or a base of it.
    template <class C> void PublishField(const std::string& Name, C*& Field)
    {
        FFields[Name] = [&Field](TComponent* Instance) {
            Field = dynamic_cast<C*>(Instance);
            return Field != nullptr;
        };
    }

private:
    void InsertComponent(TComponent* Component);
    void RemoveComponent(TComponent* Component);

    TComponent* FOwner = nullptr;
    std::vector<TComponent*> FComponents;
    std::string FName;
    int32_t FTag = 0;
    bool FLoading = false;
    bool FDestroying = false;
    std::map<std::string, std::any> FMethods;
    std::map<std::string, std::function<bool(TComponent*)>> FFields;
};

// An event property: the recorded value names a published method of the root whose
// signature is the event's (E is the std::function type of the event).
template <class T, class E> TPropInfo MakeEventProp(const char* Name, E T::*Field)
{
    return MakeProp<T>(
        Name, [Field, Name](T& Instance, const TPropValue& Value, TReadContext& Context) {
            const std::string& method = Value.AsIdent();
            const std::any* handler = Context.Root ? Context.Root->MethodAddress(method) : nullptr;
            if (!handler)
                throw EReadError("no published method '" + method + "'");
            const E* typed = std::any_cast<E>(handler);
            if (!typed)
                throw EReadError("method '" + method + "' does not fit " + Name);
            Instance.*Field = *typed;
        });
}
