/* Preloaded into a start of the program to stall it the way a machine busy at log-in
   can: every bind of a local socket and every rename whose path names the
   single-instance guard ("_tek_kopya") first sleeps 3.5 s. Qt's user-only local server
   binds under a temporary folder of its own and renames the socket into place, so for
   the program it is the rename that stalls; a server without access options binds
   under the name itself. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stddef.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>

static const char ISARET[] = "_tek_kopya";

static void bekle(void)
{
    struct timespec kalan = {3, 500000000L};
    while (nanosleep(&kalan, &kalan) != 0) {
    }
}

static int yol_ilgili(const char* yol)
{
    return yol != NULL && strstr(yol, ISARET) != NULL;
}

/* glibc's own parameter type, which with _GNU_SOURCE wraps the address pointer. */
int bind(int fd, __CONST_SOCKADDR_ARG arg, socklen_t boy)
{
    int (*gercek)(int, __CONST_SOCKADDR_ARG, socklen_t);
    const struct sockaddr* adres = arg.__sockaddr__;
    /* Through an object pointer: ISO C has no cast from dlsym's result to a function. */
    *(void**)(&gercek) = dlsym(RTLD_NEXT, "bind");
    if (adres != NULL && adres->sa_family == AF_UNIX && boy > offsetof(struct sockaddr_un, sun_path)) {
        /* sun_path need not end in a NUL: only the bytes the caller passed count. */
        const struct sockaddr_un* un = (const struct sockaddr_un*)(const void*)adres;
        if (memmem(un->sun_path, boy - offsetof(struct sockaddr_un, sun_path), ISARET, sizeof ISARET - 1) != NULL)
            bekle();
    }
    return gercek(fd, arg, boy);
}

int rename(const char* eski, const char* yeni)
{
    int (*gercek)(const char*, const char*);
    *(void**)(&gercek) = dlsym(RTLD_NEXT, "rename");
    if (yol_ilgili(eski) || yol_ilgili(yeni))
        bekle();
    return gercek(eski, yeni);
}
