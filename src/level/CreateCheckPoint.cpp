/*
 * Instantiates the template, moves the copy to the marker's position, then parents it.
 */
#include "level/CreateCheckPoint.h"

kh::GameObject& CreateCheckPoint::createObject() {
    kh::GameObject& copy = kh::GameObject::Instantiate(clone);
    copy.transform().SetPosition(transformPos->transform().position());
    copy.transform().SetParent(&parent->transform());
    return copy;
}
