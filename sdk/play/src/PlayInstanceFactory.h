#ifndef VN_PLAY_INSTANCE_FACTORY_H
#define VN_PLAY_INSTANCE_FACTORY_H

class CPlayInstance;

// Makes the play instance of a kind. Kinds without a class, and kind 5, give null.
class CPlayInstanceFactory {
public:
    static CPlayInstance* Create(unsigned int kind);
};

#endif
