/*
 * Finds registered component types and uses their tables to read fields, write fields and call
 * operations by name. Registration fills one process-wide list; field access, calls and event
 * listeners then go from a component's exact type, or from a type name, to a TypeInfo and search
 * it and its bases. JSON values travel with a ReadContext, which carries the place for error
 * messages and decides whether object references are looked up at once or queued. A queue has to
 * be drained with resolveDeferred once the objects it names exist.
 */
#include "engine/data/registry.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/data/event.h"

namespace engine {

void ReadContext::reference(const std::string& path, std::function<void(GameObject*)> assign) {
    // A queued reference keeps its own copy of where, because the context has moved on to other
    // parts of the file by the time it is resolved.
    if (deferRefs) {
        pending_.push_back({path, where, std::move(assign)});
        return;
    }
    GameObject* g = lookup ? lookup(path) : GameObject::findPath(path);
    if (!g) fail("no object at path " + path);
    g->markReferencedByData();
    assign(g);
}

void ReadContext::resolveDeferred() {
    // The queue moves into a local first, so an assign callback that queues another reference
    // cannot disturb the loop; such a late entry waits for the next call.
    auto list = std::move(pending_);
    pending_.clear();
    for (auto& p : list) {
        GameObject* g = lookup ? lookup(p.path) : GameObject::findPath(p.path);
        // The callback is skipped here, so the field keeps whatever value it already had.
        if (!g && missingIsNone) continue;
        if (!g) throw DataError(file, p.where, "no object at path " + p.path);
        g->markReferencedByData();
        p.assign(g);
    }
}

ReadContext liveContext(std::string what) {
    ReadContext c;
    c.file = std::move(what);
    c.lookup = [](const std::string& path) { return GameObject::findPath(path); };
    return c;
}

const FieldInfo* TypeInfo::field(std::string_view n) const {
    // Own fields are searched before bases, so a derived type's field hides a base field of the
    // same name. Bases are tried depth first in the order they were described, and an unregistered
    // base is skipped.
    for (auto& f : fields)
        if (f.name == n) return &f;
    for (auto b : bases)
        if (auto* t = Registry::get().find(b))
            if (auto* f = t->field(n)) return f;
    return nullptr;
}

const MethodInfo* TypeInfo::method(std::string_view n, int arity) const {
    // Name and count must both match, so an own overload with another count does not hide one in a
    // base: with Fire taking 1 here and Fire taking 0 in a base, asking for Fire with 0 returns
    // the base's.
    for (auto& m : methods)
        if (m.name == n && (arity < 0 || m.arity == arity)) return &m;
    for (auto b : bases)
        if (auto* t = Registry::get().find(b))
            if (auto* m = t->method(n, arity)) return m;
    return nullptr;
}

std::vector<const FieldInfo*> TypeInfo::allFields() const {
    std::vector<const FieldInfo*> out;
    // Base fields come before own ones. A name described in both appears twice, the own entry
    // last.
    for (auto b : bases)
        if (auto* t = Registry::get().find(b))
            for (auto* f : t->allFields()) out.push_back(f);
    for (auto& f : fields) out.push_back(&f);
    return out;
}

Registry& Registry::get() {
    // Built on first use, because ENGINE_REGISTER runs during static initialisation, whose order
    // across source files is not fixed.
    static Registry r;
    return r;
}

TypeInfo& Registry::add(TypeInfo info) {
    // A repeated name overwrites its entry in place, and each entry has its own allocation, so a
    // TypeInfo pointer stays valid while more types are added.
    for (auto& t : types_)
        if (t->name == info.name) {
            log::error("component type ", info.name, " registered twice");
            *t = std::move(info);
            return *t;
        }
    types_.push_back(std::make_unique<TypeInfo>(std::move(info)));
    return *types_.back();
}

const TypeInfo* Registry::find(std::string_view name) const {
    for (auto& t : types_)
        if (t->name == name) return t.get();
    return nullptr;
}

// The match is exact: a derived class that was not registered itself gives nullptr, even if its
// base is registered.
const TypeInfo* Registry::find(std::type_index type) const {
    for (auto& t : types_)
        if (t->type == type) return t.get();
    return nullptr;
}

std::vector<const TypeInfo*> Registry::all() const {
    std::vector<const TypeInfo*> out;
    for (auto& t : types_) out.push_back(t.get());
    return out;
}

json Registry::getField(const Component& c, std::string_view field) const {
    // On a component that is not a Behaviour, "enabled" falls through and is looked up as an
    // ordinary field.
    if (field == "enabled")
        if (auto* b = dynamic_cast<const Behaviour*>(&c)) return b->enabled();
    const TypeInfo* t = of(c);
    if (!t) throw DataError("<live>", c.typeName(), "component type is not registered");
    const FieldInfo* f = t->field(field);
    if (!f) throw DataError("<live>", t->name, "no field " + std::string(field));
    return f->get(c);
}

void Registry::setField(Component& c, std::string_view field, const json& value, ReadContext& ctx) const {
    if (field == "enabled")
        if (auto* b = dynamic_cast<Behaviour*>(&c)) {
            if (!value.is_boolean()) ctx.fail("enabled takes true or false");
            b->setEnabled(value.get<bool>());
            return;
        }
    const TypeInfo* t = of(c);
    if (!t) ctx.fail("component type " + c.typeName() + " is not registered");
    const FieldInfo* f = t->field(field);
    if (!f) ctx.fail(t->name + " has no field " + std::string(field));
    try {
        f->set(c, value, ctx);
    } catch (const DataError&) {
        // A DataError already names its file and place, so it passes through unwrapped.
        throw;
    } catch (const std::exception& e) {
        // A codec or a component's own setter gave up in its own words: say where it was.
        ctx.fail(shortText(e.what(), 200));
    }
}

json Registry::call(Component& c, std::string_view method, const json& args, ReadContext& ctx) const {
    const TypeInfo* t = of(c);
    if (!t) ctx.fail("component type " + c.typeName() + " is not registered");
    // Anything but an array counts as no arguments and is passed on as an empty array below.
    int n = args.is_array() ? int(args.size()) : 0;
    const MethodInfo* m = t->method(method, n);
    if (!m) {
        // The second lookup ignores the count; it only picks between the "wrong number of
        // arguments" and "no such operation" messages.
        if (t->method(method))
            ctx.fail(t->name + "." + std::string(method) + " does not take " + std::to_string(n) +
                     " argument(s)");
        ctx.fail(t->name + " has no operation " + std::string(method));
    }
    return m->call(c, args.is_array() ? args : json::array(), ctx);
}

Component* Registry::findOn(GameObject& go, std::string_view typeName) const {
    const TypeInfo* t = find(typeName);
    for (auto& c : go.components()) {
        if (c->destroyed()) continue;
        const TypeInfo* ct = of(*c);
        if (!ct) continue;
        if (ct == t) return c.get();
        // A registered base type name finds derived components too.
        std::vector<const TypeInfo*> stack{ct};
        // Walks up through the registered bases with an explicit stack, comparing names. The first
        // component in the object's order that matches wins, even if a later one has exactly the
        // requested type.
        while (!stack.empty()) {
            const TypeInfo* cur = stack.back();
            stack.pop_back();
            if (cur->name == typeName) return c.get();
            for (auto b : cur->bases)
                if (auto* bt = find(b)) stack.push_back(bt);
        }
    }
    return nullptr;
}

bool startSequenceByName(Behaviour& b, std::string_view name, const json& args) {
    const TypeInfo* t = Registry::get().of(b);
    const MethodInfo* m = t ? t->method(name, int(args.size())) : nullptr;
    // An ordinary operation of that name is refused too, since calling it would run it without
    // starting a sequence.
    if (!m || !m->sequence) {
        log::error("no sequence ", name, " on ", b.typeName());
        return false;
    }
    ReadContext ctx = liveContext("startSequence");
    try {
        m->call(b, args, ctx);
    } catch (const DataError& e) {
        log::error(e.what());
        return false;
    }
    return true;
}

// ---- events ----

void callListener(const PersistentListener& l, const json& args) {
    GameObject* go = l.target.get();
    if (!go) {
        log::error("event listener target ", l.targetPath, " is missing");
        return;
    }
    ReadContext ctx = liveContext("event " + l.targetPath + " " + l.component + "." + l.method);
    try {
        // GameObject is not in the registry, so its one operation is handled by hand before the
        // component lookup.
        if (l.component == "GameObject") {
            if (l.method == "SetActive" && args.size() == 1 && args[0].is_boolean()) {
                go->setActive(args[0].get<bool>());
                return;
            }
            log::error("GameObject has no operation ", l.method, " with these arguments");
            return;
        }
        Component* c = Registry::get().findOn(*go, l.component);
        if (!c) {
            log::error("event listener: ", l.targetPath, " has no ", l.component);
            return;
        }
        Registry::get().call(*c, l.method, args, ctx);
    } catch (const DataError& e) {
        log::error(e.what());
    }
}

void readListeners(const json& j, std::vector<PersistentListener>& out, ReadContext& c) {
    if (!j.is_array()) c.fail("expected an array of listeners");
    out.clear();
    // Sized once, before any reference is read: the callbacks below hold addresses of elements and
    // may run much later, so the vector must not be resized or refilled until the references are
    // resolved.
    out.resize(j.size());
    for (size_t i = 0; i < j.size(); i++) {
        ReadContext::Scope s(c, std::to_string(i));
        const json& e = j[i];
        if (!e.is_object()) c.fail("a listener is an object with target, component and method");
        for (auto& [k, v] : e.items())
            if (k != "target" && k != "component" && k != "method" && k != "arg" && k != "dynamic")
                c.fail("unknown listener key " + k);
        // The contains test has to come first, because reading a missing key of a const json
        // object is undefined.
        if (!e.contains("target") || !e["target"].is_string()) c.fail("listener needs a target path");
        if (!e.contains("component") || !e["component"].is_string()) c.fail("listener needs a component");
        if (!e.contains("method") || !e["method"].is_string()) c.fail("listener needs a method");
        PersistentListener& l = out[i];
        l.targetPath = e["target"].get<std::string>();
        l.component = e["component"].get<std::string>();
        l.method = e["method"].get<std::string>();
        if (l.component != "GameObject") {
            const TypeInfo* t = Registry::get().find(l.component);
            if (!t) c.fail("unknown component type " + l.component);
            // Any argument count is accepted here; Registry::call checks the real count when the
            // event fires.
            if (!t->method(l.method)) c.fail(l.component + " has no operation " + l.method);
        }
        if (e.contains("arg")) l.arg = e["arg"];
        if (e.contains("dynamic")) {
            if (!e["dynamic"].is_boolean()) c.fail("listener \"dynamic\" takes true or false");
            l.dynamic = e["dynamic"].get<bool>();
        }
        {
            ReadContext::Scope st(c, "target");
            c.reference(l.targetPath, [&l](GameObject* g) { l.target = g; });
        }
    }
}

json writeListeners(const std::vector<PersistentListener>& in) {
    json a = json::array();
    for (auto& l : in) {
        // A resolved target is written with its current path, so renames and moves are picked up;
        // otherwise the path that was read is kept.
        json e = {{"target", l.target ? l.target->path() : l.targetPath},
                  {"component", l.component},
                  {"method", l.method}};
        if (!l.arg.is_null()) e["arg"] = l.arg;
        if (l.dynamic) e["dynamic"] = true;
        a.push_back(e);
    }
    return a;
}

}  // namespace engine
