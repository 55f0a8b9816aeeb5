/*
 * Declares the core types by name, so headers can mention them without including each other.
 */
#pragma once

namespace engine {

class Object;
class GameObject;
class Component;
class Behaviour;
class Transform;
class RectTransform;
class World;
class Scene;
class Template;
class ComponentType;
class TypeRegistry;
template <class T>
class Ref;
template <class T>
class TypeBuilder;

}  // namespace engine
