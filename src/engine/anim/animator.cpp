/*
 * Turns controller data into layered state machines that blend clips onto child transforms. A
 * controller is read from JSON into a shared constant object; each Animator pairs it with its own
 * parameter values and per-layer state. Scripts set parameters or ask for a state, but no pose
 * changes then: the per-frame advance moves the clocks, ends fades, tests transitions, and last
 * samples and applies the pose. A layer is entered lazily, on its first advance or crossfade, so
 * parameters set before that can still choose its entry state.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <map>

#include "engine/anim/animation_system.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

// ---- Controller data -------------------------------------------------------------------

namespace {

// A missing key leaves the caller's default in place, while a key holding null still goes to the
// codec. The scope has to live through the read, because errors take their JSON path from it.
template <class T>
void readOptional(const json& j, const char* key, T& out, ReadContext& c) {
    auto it = j.find(key);
    if (it == j.end()) return;
    ReadContext::Scope s(c, key);
    Codec<T>::read(*it, out, c);
}

// Reading and writing share these tables, so a name that is written is also one that is accepted.
// A new enum value needs an entry, or readName refuses it and nameOf gives an empty string.
constexpr std::pair<const char*, AnimatorParameterType> kParamTypes[] = {
    {"float", AnimatorParameterType::Float},
    {"int", AnimatorParameterType::Int},
    {"bool", AnimatorParameterType::Bool},
    {"trigger", AnimatorParameterType::Trigger}};
constexpr std::pair<const char*, AnimatorCondition::Mode> kModes[] = {
    {"if", AnimatorCondition::Mode::If},           {"ifNot", AnimatorCondition::Mode::IfNot},
    {"greater", AnimatorCondition::Mode::Greater}, {"less", AnimatorCondition::Mode::Less},
    {"equals", AnimatorCondition::Mode::Equals},   {"notEqual", AnimatorCondition::Mode::NotEqual}};

// Matches the exact name, case included. A non-string or unknown name ends in fail, which has to
// leave by exception because no value follows it.
template <class E, size_t N>
E readName(const json& j, const std::pair<const char*, E> (&table)[N], const char* what, ReadContext& c) {
    if (j.is_string())
        for (auto& [n, v] : table)
            if (j == n) return v;
    std::string names;
    for (auto& [n, v] : table) names += std::string(names.empty() ? "" : ", ") + "\"" + n + "\"";
    c.fail(std::string("expected ") + what + " (" + names + "), got " + j.dump());
}

template <class E, size_t N>
const char* nameOf(E v, const std::pair<const char*, E> (&table)[N]) {
    for (auto& [n, e] : table)
        if (e == v) return n;
    return "";
}

}  // namespace

// The order of reading matters: parameters come before layers, and within a layer states come
// before transitions, because each name is checked against what has been read so far. A controller
// that gets through has no transition or condition with a dangling name.
AnimatorController readController(const json& j, ReadContext& c) {
    if (!j.is_object()) c.fail("expected an animator controller object, got " + j.dump());
    AnimatorController ac;
    readOptional(j, "name", ac.name, c);
    if (auto it = j.find("parameters"); it != j.end()) {
        ReadContext::Scope s(c, "parameters");
        if (!it->is_array()) c.fail("expected an array of parameters");
        for (size_t i = 0; i < it->size(); i++) {
            ReadContext::Scope si(c, std::to_string(i));
            const json& p = (*it)[i];
            if (!p.is_object()) c.fail("expected a parameter object");
            AnimatorParameterDef d;
            readOptional(p, "name", d.name, c);
            if (d.name.empty()) c.fail("a parameter needs a \"name\"");
            if (p.contains("type")) {
                ReadContext::Scope st(c, "type");
                d.type = readName(p["type"], kParamTypes, "a parameter type", c);
            }
            // A definition has one float default for every parameter type, so true and false
            // become 1 and 0 here; setController turns the number back into the type it needs.
            if (p.contains("default")) {
                ReadContext::Scope sd(c, "default");
                if (p["default"].is_boolean())
                    d.defaultValue = p["default"].get<bool>() ? 1.f : 0.f;
                else
                    Codec<float>::read(p["default"], d.defaultValue, c);
            }
            ac.parameters.push_back(d);
        }
    }
    auto layers = j.find("layers");
    if (layers == j.end() || !layers->is_array() || layers->empty())
        c.fail("an animator controller needs a non-empty \"layers\" array");
    ReadContext::Scope sl(c, "layers");
    for (size_t li = 0; li < layers->size(); li++) {
        ReadContext::Scope s(c, std::to_string(li));
        const json& l = (*layers)[li];
        if (!l.is_object()) c.fail("expected a layer object");
        AnimatorLayerDef layer;
        readOptional(l, "name", layer.name, c);
        readOptional(l, "weight", layer.weight, c);
        readOptional(l, "defaultState", layer.defaultState, c);
        // Other blend modes are refused, so that a layer isn't silently played as an override when
        // its data asks for something else.
        if (auto bl = l.find("blending"); bl != l.end() && *bl != "override") {
            ReadContext::Scope sb(c, "blending");
            c.fail("only \"override\" blending is supported, got " + bl->dump());
        }
        if (auto st = l.find("states"); st != l.end()) {
            ReadContext::Scope ss(c, "states");
            if (!st->is_array()) c.fail("expected an array of states");
            for (size_t si = 0; si < st->size(); si++) {
                ReadContext::Scope s2(c, std::to_string(si));
                const json& sj = (*st)[si];
                if (!sj.is_object()) c.fail("expected a state object");
                AnimatorStateDef d;
                readOptional(sj, "name", d.name, c);
                if (d.name.empty()) c.fail("a state needs a \"name\"");
                // States are addressed by name and stateIndex returns the first match, so a second
                // state of the same name could never be reached.
                for (auto& other : layer.states)
                    if (other.name == d.name) c.fail("state \"" + d.name + "\" appears twice in this layer");
                readOptional(sj, "clip", d.clip, c);
                readOptional(sj, "speed", d.speed, c);
                layer.states.push_back(std::move(d));
            }
        }
        auto hasState = [&](const std::string& n) {
            return std::any_of(layer.states.begin(), layer.states.end(),
                               [&](auto& s) { return s.name == n; });
        };
        // The first listed state is the fallback. A layer without states or a named default passes
        // too; its current state is then -1 at run time and it adds nothing to the pose.
        if (layer.defaultState.empty() && !layer.states.empty()) layer.defaultState = layer.states[0].name;
        if (!layer.defaultState.empty() && !hasState(layer.defaultState)) {
            ReadContext::Scope sd(c, "defaultState");
            c.fail("no state named \"" + layer.defaultState + "\" in this layer");
        }
        if (auto tr = l.find("transitions"); tr != l.end()) {
            ReadContext::Scope stt(c, "transitions");
            if (!tr->is_array()) c.fail("expected an array of transitions");
            for (size_t ti = 0; ti < tr->size(); ti++) {
                ReadContext::Scope s2(c, std::to_string(ti));
                const json& tj = (*tr)[ti];
                if (!tj.is_object()) c.fail("expected a transition object");
                AnimatorTransition t;
                readOptional(tj, "from", t.from, c);
                readOptional(tj, "to", t.to, c);
                readOptional(tj, "hasExitTime", t.hasExitTime, c);
                readOptional(tj, "exitTime", t.exitTime, c);
                readOptional(tj, "duration", t.duration, c);
                readOptional(tj, "fixedDuration", t.fixedDuration, c);
                readOptional(tj, "canTransitionToSelf", t.canTransitionToSelf, c);
                // "Any" and "Entry" are sources only, so "to" has no such exception. Entry
                // transitions may go without conditions further down, since they are tried when a
                // layer is entered and not on every frame.
                if (t.from != "Any" && t.from != "Entry" && !hasState(t.from))
                    c.fail("\"from\": no state named \"" + t.from + "\" (or \"Any\", \"Entry\")");
                if (!hasState(t.to)) c.fail("\"to\": no state named \"" + t.to + "\"");
                if (t.duration < 0) c.fail("\"duration\" must not be negative");
                if (auto cj = tj.find("conditions"); cj != tj.end()) {
                    ReadContext::Scope sc(c, "conditions");
                    if (!cj->is_array()) c.fail("expected an array of conditions");
                    for (size_t ci = 0; ci < cj->size(); ci++) {
                        ReadContext::Scope s3(c, std::to_string(ci));
                        const json& k = (*cj)[ci];
                        if (!k.is_object()) c.fail("expected a condition object");
                        AnimatorCondition cond;
                        readOptional(k, "parameter", cond.parameter, c);
                        auto known = std::find_if(ac.parameters.begin(), ac.parameters.end(),
                                                  [&](auto& p) { return p.name == cond.parameter; });
                        if (known == ac.parameters.end())
                            c.fail("no parameter named \"" + cond.parameter + "\"");
                        if (k.contains("mode")) {
                            ReadContext::Scope sm(c, "mode");
                            cond.mode = readName(k["mode"], kModes, "a condition mode", c);
                        }
                        readOptional(k, "threshold", cond.threshold, c);
                        t.conditions.push_back(cond);
                    }
                }
                // Without either the transition would fire on every frame.
                if (t.conditions.empty() && !t.hasExitTime && t.from != "Entry")
                    c.fail("a transition needs conditions or an exit time");
                layer.transitions.push_back(std::move(t));
            }
        }
        ac.layers.push_back(std::move(layer));
    }
    return ac;
}

// Writes each field even when it holds its default, under the keys readController looks for. A
// bool default goes out as a number, 1 for true, which the reader takes through its float branch.
json writeController(const AnimatorController& ac) {
    json j;
    j["name"] = ac.name;
    j["parameters"] = json::array();
    for (auto& p : ac.parameters)
        j["parameters"].push_back(
            {{"name", p.name}, {"type", nameOf(p.type, kParamTypes)}, {"default", p.defaultValue}});
    j["layers"] = json::array();
    for (auto& l : ac.layers) {
        json jl{{"name", l.name},
                {"weight", l.weight},
                {"defaultState", l.defaultState},
                {"blending", "override"}};
        jl["states"] = json::array();
        for (auto& s : l.states)
            jl["states"].push_back(
                {{"name", s.name}, {"clip", Codec<ClipPtr>::write(s.clip)}, {"speed", s.speed}});
        jl["transitions"] = json::array();
        for (auto& t : l.transitions) {
            json jt{{"from", t.from},
                    {"to", t.to},
                    {"hasExitTime", t.hasExitTime},
                    {"exitTime", t.exitTime},
                    {"duration", t.duration},
                    {"fixedDuration", t.fixedDuration},
                    {"canTransitionToSelf", t.canTransitionToSelf}};
            jt["conditions"] = json::array();
            for (auto& c : t.conditions)
                jt["conditions"].push_back({{"parameter", c.parameter},
                                            {"mode", nameOf(c.mode, kModes)},
                                            {"threshold", c.threshold}});
            jl["transitions"].push_back(jt);
        }
        j["layers"].push_back(jl);
    }
    return j;
}

// The cache is keyed by the name as given and keeps its entries, so animators naming the same file
// share one controller. A read that throws stores nothing, and the next call tries the file again.
ControllerPtr loadControllerFile(const std::string& name) {
    static std::map<std::string, ControllerPtr> cache;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    std::string path;
    json j = readAnimationFile(name, path);
    ReadContext ctx;
    ctx.file = path;
    AnimatorController ac = readController(j, ctx);
    // This has to be set before the controller becomes const. It is what lets the codec write the
    // name back in place of the whole content.
    ac.source = name;
    auto ptr = std::make_shared<const AnimatorController>(std::move(ac));
    cache[name] = ptr;
    return ptr;
}

// Null, a file name and an inline object are the three forms, told apart by JSON type when read. A
// controller that came from a file is written as its name alone.
json Codec<ControllerPtr>::write(const ControllerPtr& c) {
    if (!c) return nullptr;
    if (!c->source.empty()) return c->source;
    return writeController(*c);
}

void Codec<ControllerPtr>::read(const json& j, ControllerPtr& c, ReadContext& ctx) {
    if (j.is_null()) {
        c = nullptr;
        return;
    }
    // An error inside the file is raised again through ctx, so the message tells which field
    // referred to the controller as well as what went wrong in it.
    if (j.is_string()) {
        try {
            c = loadControllerFile(j.get<std::string>());
        } catch (const DataError& e) {
            ctx.fail("controller " + j.dump() + ": " + e.what());
        }
        return;
    }
    c = std::make_shared<const AnimatorController>(readController(j, ctx));
}

// ---- Animator --------------------------------------------------------------------------

void Animator::setController(ControllerPtr c) {
    // Assigning a controller, even the same one, discards parameter values, layer weights and
    // running states. State indices belong to one controller's lists, so layers_ is rebuilt to
    // match the new layers one to one.
    controller_ = std::move(c);
    params_.clear();
    layers_.clear();
    if (!controller_) return;
    for (auto& p : controller_->parameters) {
        // All three views are filled from the one default, and the type decides later which is
        // used: 2.7 gives f 2.7, i 2 (cut toward zero) and b true. A trigger with a nonzero
        // default therefore starts out set.
        Param q{p.name, p.type};
        q.f = p.defaultValue;
        q.i = int(p.defaultValue);
        q.b = p.defaultValue != 0;
        params_.push_back(q);
    }
    layers_.resize(controller_->layers.size());
    for (size_t i = 0; i < layers_.size(); i++) layers_[i].weight = controller_->layers[i].weight;
}

// Gives null for a bad layer or index, so callers can pass -1, the mark for no state, without
// testing it first. The pointer leads into the controller and is good only while that controller
// is held.
const AnimatorStateDef* Animator::stateDef(int layer, int index) const {
    if (!controller_ || layer < 0 || layer >= int(controller_->layers.size())) return nullptr;
    auto& states = controller_->layers[layer].states;
    return index >= 0 && index < int(states.size()) ? &states[index] : nullptr;
}

int Animator::stateIndex(int layer, std::string_view name) const {
    if (!controller_ || layer < 0 || layer >= int(controller_->layers.size())) return -1;
    auto& states = controller_->layers[layer].states;
    for (size_t i = 0; i < states.size(); i++)
        if (states[i].name == name) return int(i);
    return -1;
}

bool Animator::hasState(int layer, std::string_view state) const {
    return stateIndex(layer, state) >= 0;
}

// Callers divide by this, so it has to stay above zero. It is the clip's own length, untouched by
// the state's speed: a 2-second clip at speed 2 still counts 2.
float Animator::stateLength(int layer, int index) const {
    const AnimatorStateDef* s = stateDef(layer, index);
    // An empty state counts one second, so that normalised times and durations stay usable.
    if (!s || !s->clip || s->clip->length() <= 0) return 1.f;
    return s->clip->length();
}

// A layer of 0 or more is checked alone; a negative one searches upward from layer 0 and the first
// layer with the state wins. Failures are logged here under the public call's name, so callers
// just return on -1.
int Animator::layerOf(const std::string& state, int layer, const char* what) const {
    if (layer >= 0) {
        if (layer >= int(layers_.size())) {
            log::error("Animator on ", gameObject().path(), ": ", what, " \"", state, "\": no layer ", layer);
            return -1;
        }
        if (stateIndex(layer, state) < 0) {
            log::error("Animator on ", gameObject().path(), ": ", what, ": no state \"", state,
                       "\" in layer ", layer);
            return -1;
        }
        return layer;
    }
    for (int l = 0; l < int(layers_.size()); l++)
        if (stateIndex(l, state) >= 0) return l;
    log::error("Animator on ", gameObject().path(), ": ", what, ": no state \"", state, "\"");
    return -1;
}

// The default state stands unless an Entry transition's conditions hold; the first such one in
// list order replaces it. The switch is a cut: exit time and duration play no part.
void Animator::enterLayer(int l) {
    Layer& layer = layers_[l];
    layer.needsEntry = false;
    layer.next = -1;
    layer.time = 0;
    // Marks the layer as started in this frame. Until the frame number changes, advance leaves its
    // clock alone, so the first pose shown is the start pose.
    layer.freshFrame = Time::frameCount();
    auto& def = controller_->layers[l];
    layer.current = stateIndex(l, def.defaultState);
    for (auto& t : def.transitions) {
        if (t.from != "Entry" || !conditionsHold(t)) continue;
        consumeTriggers(t);
        layer.current = stateIndex(l, t.to);
        break;
    }
}

// Switches at once and drops a running fade. A finite time sets the clock, so 0.5 on a 2-second
// clip means 1 second. Otherwise the state that is already current runs on undisturbed and a
// different one starts at 0.
void Animator::play(const std::string& state, int layer, float normalizedTime) {
    int l = layerOf(state, layer, "play");
    if (l < 0) return;
    Layer& ly = layers_[l];
    int idx = stateIndex(l, state);
    // Worked out before the fields below are overwritten; a layer not yet entered doesn't count as
    // playing the state. Clearing needsEntry then keeps the next advance from entering the layer
    // and replacing the requested state.
    bool same = !ly.needsEntry && ly.current == idx;
    ly.needsEntry = false;
    ly.next = -1;
    ly.current = idx;
    if (std::isfinite(normalizedTime))
        ly.time = normalizedTime * stateLength(l, idx);
    else if (!same)
        ly.time = 0;
    ly.freshFrame = Time::frameCount();
}

// Zero or negative seconds make a cut. Otherwise the current state stays the source and keeps its
// clock while the target starts a clock of its own. If a fade was running, its target is dropped
// and the new fade begins from the current state.
void Animator::beginTransition(int l, int target, float seconds, float normalizedTime) {
    Layer& ly = layers_[l];
    if (seconds <= 0) {
        ly.next = -1;
        ly.current = target;
        ly.time = std::isfinite(normalizedTime) ? normalizedTime * stateLength(l, target) : 0.f;
        ly.freshFrame = Time::frameCount();
        return;
    }
    ly.next = target;
    ly.nextTime = std::isfinite(normalizedTime) ? normalizedTime * stateLength(l, target) : 0.f;
    ly.transitionElapsed = 0;
    ly.transitionDuration = seconds;
    ly.freshFrame = Time::frameCount();
}

// The duration is a share of the target's length: 0.25 into a 2-second clip fades for 0.5 seconds.
// The resolved layer is passed on, so the second lookup lands on the same one.
void Animator::crossFade(const std::string& state, float normalizedDuration, int layer,
                         float normalizedTime) {
    int l = layerOf(state, layer, "crossFade");
    if (l < 0) return;
    int idx = stateIndex(l, state);
    crossFadeInFixedTime(state, normalizedDuration * stateLength(l, idx), l, normalizedTime);
}

void Animator::crossFadeInFixedTime(const std::string& state, float seconds, int layer,
                                    float normalizedTime) {
    int l = layerOf(state, layer, "crossFade");
    if (l < 0) return;
    // Entering first gives the fade a state to start from. If needsEntry stayed set, the next
    // advance would enter the layer and throw the fade away.
    if (layers_[l].needsEntry) enterLayer(l);
    Layer& ly = layers_[l];
    int idx = stateIndex(l, state);
    // A script may repeat the call on every frame without restarting the fade, since a request for
    // the state already faded to, or already playing alone, is ignored. During a fade from A to B,
    // asking for A does begin a new one.
    if (ly.next == idx || (ly.next < 0 && ly.current == idx)) return;
    beginTransition(l, idx, seconds, normalizedTime);
}

// The type must match exactly, so setBool on a trigger is refused. After logging, null makes
// setters do nothing and getters give 0 or false. The pointer leads into params_ and mustn't be
// kept across setController.
Animator::Param* Animator::param(const std::string& name, AnimatorParameterType type, const char* what) {
    for (auto& p : params_)
        if (p.name == name) {
            if (p.type != type) {
                log::error("Animator on ", gameObject().path(), ": ", what, ": parameter \"", name,
                           "\" is of another type");
                return nullptr;
            }
            return &p;
        }
    log::error("Animator on ", gameObject().path(), ": ", what, ": no parameter \"", name, "\"");
    return nullptr;
}
const Animator::Param* Animator::param(const std::string& name, AnimatorParameterType type,
                                       const char* what) const {
    // The lookup itself changes nothing, so casting const away just shares the code; the result is
    // const again for the caller.
    return const_cast<Animator*>(this)->param(name, type, what);
}

void Animator::setInteger(const std::string& n, int v) {
    if (auto* p = param(n, AnimatorParameterType::Int, "setInteger")) p->i = v;
}
int Animator::getInteger(const std::string& n) const {
    auto* p = param(n, AnimatorParameterType::Int, "getInteger");
    return p ? p->i : 0;
}
void Animator::setFloat(const std::string& n, float v) {
    if (auto* p = param(n, AnimatorParameterType::Float, "setFloat")) p->f = v;
}
float Animator::getFloat(const std::string& n) const {
    auto* p = param(n, AnimatorParameterType::Float, "getFloat");
    return p ? p->f : 0.f;
}
void Animator::setBool(const std::string& n, bool v) {
    if (auto* p = param(n, AnimatorParameterType::Bool, "setBool")) p->b = v;
}
bool Animator::getBool(const std::string& n) const {
    auto* p = param(n, AnimatorParameterType::Bool, "getBool");
    return p && p->b;
}
// Stored in b like a bool, a trigger stays set across frames until a transition that names it is
// taken or resetTrigger clears it. One set during a fade thus waits until transitions are tested
// again.
void Animator::setTrigger(const std::string& n) {
    if (auto* p = param(n, AnimatorParameterType::Trigger, "setTrigger")) p->b = true;
}
void Animator::resetTrigger(const std::string& n) {
    if (auto* p = param(n, AnimatorParameterType::Trigger, "resetTrigger")) p->b = false;
}

// Conditions are joined by "and", so an empty list holds, which Entry and exit-time transitions
// rely on. A parameter that can't be found counts as a failed condition.
bool Animator::conditionsHold(const AnimatorTransition& t) const {
    using M = AnimatorCondition::Mode;
    for (auto& c : t.conditions) {
        const Param* p = nullptr;
        for (auto& q : params_)
            if (q.name == c.parameter) p = &q;
        if (!p) return false;
        // Every type is compared as a float, with bools and triggers as 1 or 0. An int of 3 passes
        // Greater 2 but not Greater 3, and a true bool passes Greater 0.5.
        float v = p->type == AnimatorParameterType::Float ? p->f
                  : p->type == AnimatorParameterType::Int ? float(p->i)
                                                          : (p->b ? 1.f : 0.f);
        bool ok = false;
        switch (c.mode) {
            case M::If:
                ok = v != 0;
                break;
            case M::IfNot:
                ok = v == 0;
                break;
            case M::Greater:
                ok = v > c.threshold;
                break;
            case M::Less:
                ok = v < c.threshold;
                break;
            // The comparison is exact, with no tolerance, so it suits ints and floats set to the
            // very same value better than computed ones.
            case M::Equals:
                ok = v == c.threshold;
                break;
            case M::NotEqual:
                ok = v != c.threshold;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

// Callers come here only after the whole transition has been accepted, so a trigger isn't used up
// while another condition still fails. Bools named in the conditions keep their values.
void Animator::consumeTriggers(const AnimatorTransition& t) {
    for (auto& c : t.conditions)
        for (auto& p : params_)
            if (p.name == c.parameter && p.type == AnimatorParameterType::Trigger) p.b = false;
}

void Animator::checkTransitions(int l) {
    Layer& ly = layers_[l];
    // A fade has to finish before another transition is considered. With no current state there is
    // no name or length to test against.
    if (ly.next >= 0 || ly.current < 0) return;
    auto& def = controller_->layers[l];
    const std::string& current = def.states[ly.current].name;
    // The clock isn't wrapped, so this counts whole runs: 3 seconds into a 2-second clip is 1.5.
    // An exit time of 0.9 is met there from 1.8 seconds on and stays met in later loops.
    float nt = ly.time / stateLength(l, ly.current);
    auto fires = [&](const AnimatorTransition& t) {
        // "Any" includes the current state, so unless canTransitionToSelf is set, a condition that
        // stays true mustn't restart the state it led to.
        if (t.from == "Any") {
            if (t.to == current && !t.canTransitionToSelf) return false;
        } else if (t.from != current) {
            return false;
        }
        if (t.hasExitTime && nt < t.exitTime) return false;
        return conditionsHold(t);
    };
    // Transitions from any state take precedence, as in the editor's graph.
    for (int pass = 0; pass < 2; pass++)
        for (auto& t : def.transitions) {
            // The first pass lets through only "Any" transitions and the second only named
            // sources; within a pass, list order decides. Entry ones are left to enterLayer.
            if ((pass == 0) != (t.from == "Any") || t.from == "Entry" || !fires(t)) continue;
            consumeTriggers(t);
            int target = stateIndex(l, t.to);
            // Without fixedDuration the duration is a share of the target state's length, not of
            // the one being left: 0.25 into a 2-second clip gives 0.5 seconds.
            float seconds = t.fixedDuration ? t.duration : t.duration * stateLength(l, target);
            beginTransition(l, target, seconds, kKeepTime);
            return;
        }
}

float Animator::getLayerWeight(int layer) const {
    return layer >= 0 && layer < int(layers_.size()) ? layers_[layer].weight : 0.f;
}
// Weights are kept within 0 to 1. A weight can be stored for layer 0 as well, but samplePose
// blends that layer at full strength regardless.
void Animator::setLayerWeight(int layer, float weight) {
    if (layer < 0 || layer >= int(layers_.size())) {
        log::error("Animator on ", gameObject().path(), ": setLayerWeight: no layer ", layer);
        return;
    }
    layers_[layer].weight = std::clamp(weight, 0.f, 1.f);
}

AnimatorStateInfo Animator::getCurrentState(int layer) const {
    AnimatorStateInfo info;
    if (layer < 0 || layer >= int(layers_.size())) return info;
    const Layer& ly = layers_[layer];
    int idx = ly.current;
    float time = ly.time;
    // Before entry there is no current state yet, so the default is reported at time 0. Entry
    // transitions haven't been tried at this point and may still pick another.
    if (ly.needsEntry) {
        idx = stateIndex(layer, controller_->layers[layer].defaultState);
        time = 0;
    }
    const AnimatorStateDef* s = stateDef(layer, idx);
    if (!s) return info;
    info.name = s->name;
    info.length = stateLength(layer, idx);
    info.normalizedTime = time / info.length;
    info.speed = s->speed;
    // Once and ClampForever come to rest, which leaves Loop and PingPong; a state without a clip
    // doesn't loop.
    info.loop = s->clip && s->clip->wrapMode != WrapMode::Once && s->clip->wrapMode != WrapMode::ClampForever;
    return info;
}

// Outside a fade next is -1, stateDef gives null and the untouched info is returned.
AnimatorStateInfo Animator::getNextState(int layer) const {
    AnimatorStateInfo info;
    if (layer < 0 || layer >= int(layers_.size())) return info;
    const Layer& ly = layers_[layer];
    const AnimatorStateDef* s = stateDef(layer, ly.next);
    if (!s) return info;
    info.name = s->name;
    info.length = stateLength(layer, ly.next);
    info.normalizedTime = ly.nextTime / info.length;
    info.speed = s->speed;
    return info;
}

bool Animator::isInTransition(int layer) const {
    return layer >= 0 && layer < int(layers_.size()) && layers_[layer].next >= 0;
}

void Animator::advance(float dt) {
    if (!controller_) return;
    // Replaces the scaled step handed in by AnimationSystem, so this animator doesn't follow
    // changes of the time scale.
    if (unscaledTime) dt = Time::realDeltaTime();
    long frame = Time::frameCount();
    for (int l = 0; l < int(layers_.size()); l++) {
        Layer& ly = layers_[l];
        // Entry takes up the layer's whole turn: neither its clock nor its transitions move until
        // the next frame.
        if (ly.needsEntry) {
            enterLayer(l);
            continue;
        }
        // The layer was started or redirected earlier in this frame. Advancing it now would skip
        // its start pose and begin one step in.
        if (ly.freshFrame == frame) continue;
        if (const AnimatorStateDef* s = stateDef(l, ly.current)) ly.time += dt * s->speed;
        // Both states keep playing during a fade, each at its own speed, while the fade itself
        // runs on plain dt.
        if (ly.next >= 0) {
            if (const AnimatorStateDef* s = stateDef(l, ly.next)) ly.nextTime += dt * s->speed;
            ly.transitionElapsed += dt;
            // The small tolerance ends a fade whose summed steps fall a hair short through
            // rounding, such as 0.1999999 of 0.2, instead of letting it last one more frame.
            if (ly.transitionElapsed + 1e-6f >= ly.transitionDuration) {
                ly.current = ly.next;
                // The target's clock is carried over, so its motion goes on without a jump when it
                // becomes the current state.
                ly.time = ly.nextTime;
                ly.next = -1;
            }
        }
        // Tested after the fade has been closed, so a state that has just become current can leave
        // again in the same frame.
        checkTransitions(l);
    }
    // Runs even when each layer was skipped above, so that a state started this frame is also
    // shown in it.
    samplePose();
}

void Animator::samplePose() {
    auto addState = [&](int l, int idx, float time, float w) {
        const AnimatorStateDef* s = stateDef(l, idx);
        if (!s || !s->clip || w <= 0) return;
        const AnimationClip& clip = *s->clip;
        // A state stays current after a Once clip has ended, until a transition or script moves
        // on, so it is sampled as if clamped to keep having a pose.
        WrapMode mode = clip.wrapMode == WrapMode::Once ? WrapMode::ClampForever : clip.wrapMode;
        float local = AnimationClip::wrapTime(time, clip.length(), mode);
        for (auto& track : clip.tracks) {
            // Paths are resolved anew on each sample, so children may be added or removed while
            // playing. A missing child drops its own track and nothing else.
            Transform* t = track.path.empty() ? &transform() : transform().find(track.path);
            if (t) pose_.add(*t, track.channel, track.sample(local), w);
        }
    };
    for (int l = 0; l < int(layers_.size()); l++) {
        const Layer& ly = layers_[l];
        pose_.beginLayer();
        // The share of the incoming state: 0.05 seconds into a 0.2-second fade gives 0.25, leaving
        // 0.75 for the current one. Outside a fade the current state has it all.
        float w = ly.next >= 0 && ly.transitionDuration > 0
                      ? std::clamp(ly.transitionElapsed / ly.transitionDuration, 0.f, 1.f)
                      : 0.f;
        addState(l, ly.current, ly.time, 1 - w);
        if (ly.next >= 0) addState(l, ly.next, ly.nextTime, w);
        // The first layer is the base the others blend over, so it counts in full whatever weight
        // it holds.
        pose_.endLayer(l == 0 ? 1.f : ly.weight);
    }
    // Transforms are written once, after the last layer, so they receive the combined result and
    // not each layer in turn.
    pose_.apply();
}

// Everything but the weight goes back to its initial value; the weight may have been set by a
// script and differ from the controller's.
void Animator::resetLayers() {
    for (auto& ly : layers_) {
        float w = ly.weight;
        ly = Layer{};
        ly.weight = w;
    }
}

// Only registers. Layers are entered on the first advance, so parameters set right after enabling
// can still steer the Entry transitions.
void Animator::onEnable() {
    AnimationSystem::get().add(this);
}

void Animator::onDisable() {
    // The system keeps a bare pointer, so it has to let go of this object before the object can be
    // destroyed.
    AnimationSystem::get().remove(this);
    // Like a freshly shown model, a re-enabled animator starts again from its entry states;
    // parameter values are kept.
    resetLayers();
}

ENGINE_REGISTER(Animator)
void Animator::describe(Describe<Animator>& d) {
    // The controller is assigned through setController, since storing the pointer alone would
    // leave parameters and layers out of step with it. The casts below pick one signature where a
    // method name is overloaded.
    d.property<ControllerPtr>(
         "controller", [](const Animator& a) { return a.controller_; },
         [](Animator& a, ControllerPtr c) { a.setController(std::move(c)); })
        .field("unscaledTime", &Animator::unscaledTime)
        .method("play", &Animator::playQuiet)
        .method("play", static_cast<void (Animator::*)(const std::string&, int, float)>(&Animator::play))
        .method("crossFade", &Animator::crossFadeQuiet)
        .method("crossFade",
                static_cast<void (Animator::*)(const std::string&, float, int, float)>(&Animator::crossFade))
        .method("setInteger", &Animator::setInteger)
        .method("getInteger", &Animator::getInteger)
        .method("setFloat", &Animator::setFloat)
        .method("getFloat", &Animator::getFloat)
        .method("setBool", &Animator::setBool)
        .method("getBool", &Animator::getBool)
        .method("setTrigger", &Animator::setTrigger)
        .method("resetTrigger", &Animator::resetTrigger);
}

}  // namespace engine
