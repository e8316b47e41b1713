#!/usr/bin/perl
# Sets the mode of every member of an ar archive (a .deb) to 0644, in place, as dpkg-deb
# writes them. Usage: ar_member_modes.pl FILE
use strict;
use warnings;

my $path = shift or die "usage: $0 FILE\n";
open(my $fh, '+<:raw', $path) or die "$path: $!\n";
my $end = -s $fh;
my $magic = '';
read($fh, $magic, 8);
$magic eq "!<arch>\n" or die "$path: not an ar archive\n";
my $pos = 8;
while ($pos < $end) {
    seek($fh, $pos, 0) or die "$path: $!\n";
    my $header = '';
    read($fh, $header, 60) == 60 or die "$path: short member header at $pos\n";
    substr($header, 58, 2) eq "`\n" or die "$path: no member header at $pos\n";
    my ($size) = substr($header, 48, 10) =~ /^(\d+) *$/ or die "$path: bad size at $pos\n";
    seek($fh, $pos + 40, 0) or die "$path: $!\n";
    print $fh sprintf("%-8s", "100644");
    $pos += 60 + $size + ($size % 2);
}
close($fh) or die "$path: $!\n";
